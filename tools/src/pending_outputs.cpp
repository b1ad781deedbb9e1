/*
 * Text and pictures become bytes as they are added, and both go through AddBytes; Save then gives
 * SaveFiles one writer for each queued file.
 */
#include "pending_outputs.h"

#include "files/file_io.h"
#include "platform/png_writer.h"

void PendingOutputs::AddBytes(const std::string& path, std::vector<std::uint8_t> bytes) {
  files_.push_back({path, std::move(bytes)});
}

void PendingOutputs::AddText(const std::string& path, const std::string& text) {
  AddBytes(path, {text.begin(), text.end()});
}

bool PendingOutputs::AddPng(const std::string& path, const Surface& picture,
                            std::string& error) {
  std::vector<unsigned char> bytes;
  std::string why;
  if (!EncodePng(picture, &bytes, &why)) {
    error = "could not save " + path + ": " + why;
    return false;
  }
  AddBytes(path, std::move(bytes));
  return true;
}

bool PendingOutputs::Save(std::string& error) {
  if (files_.empty()) return true;
  std::vector<FileToSave> saves;
  // Each writer refers to its entry in files_, so the queue must stay unchanged until SaveFiles
  // returns.
  for (const Pending& f : files_)
    saves.push_back({f.path, [&f](FileSink& sink) { sink.Append(f.bytes); }});
  const FileResult saved = SaveFiles(saves);
  if (!saved.Succeeded()) {
    error = saved.message;
    return false;
  }
  // Emptied only after a success: a failed Save keeps the bytes, and a Save after a good one has
  // nothing to do.
  files_.clear();
  return true;
}
