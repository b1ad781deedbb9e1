#include "pending_outputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool PendingOutputs::AddBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                              std::string& error) {
  std::unique_ptr<OutputFile> file = OutputFile::Create(path, error);
  if (!file) return false;
  std::FILE* out = std::fopen(file->TemporaryPath().c_str(), "wb");
  bool written = out != nullptr &&
                 std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (out != nullptr && std::fclose(out) != 0) written = false;
  if (!written) {
    error = "could not write " + path + ": " + std::strerror(errno);
    return false;
  }
  files_.push_back(std::move(file));
  return true;
}

bool PendingOutputs::AddText(const std::string& path, const std::string& text,
                             std::string& error) {
  return AddBytes(path,
                  {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}

bool PendingOutputs::AddPng(const std::string& path, const Surface& picture,
                            std::string& error) {
  std::unique_ptr<OutputFile> file = OutputFile::Create(path, error);
  if (!file) return false;
  std::string why;
  if (!WritePng(picture, file->TemporaryPath(), &why)) {
    // The reason without the temporary file's name.
    const std::size_t colon = why.rfind(": ");
    error = "could not write " + path + ": " +
            (colon == std::string::npos ? why : why.substr(colon + 2));
    return false;
  }
  files_.push_back(std::move(file));
  return true;
}

bool PendingOutputs::Commit(std::string& error) {
  for (const auto& file : files_)
    if (!file->Commit(error)) return false;
  files_.clear();
  return true;
}
