/*
 * Gives output a scratch file in the temporary folder, and Commit copies it over the target path.
 * The scratch file is removed on destruction, committed or not, so Commit must come first.
 */
#include "lab/output_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/file_io.h"

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& path, std::string& error) {
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ignored);
  const std::string name = std::filesystem::path(path).filename().string();
  std::string pattern = ((folder.empty() ? "/tmp" : folder) / ("quorvane-" + name + "-XXXXXX")).string();
  // Replaces the X's in pattern in place and creates the file, so pattern afterwards holds the
  // scratch file's actual name.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = "could not save " + path + ": no scratch file in " + folder.string() + ": " +
            std::strerror(errno);
    return nullptr;
  }
  ::close(fd);
  return std::unique_ptr<OutputFile>(new OutputFile(path, pattern));
}

OutputFile::~OutputFile() { ::unlink(scratch_.c_str()); }

bool OutputFile::Commit(std::string& error) {
  const FileResult saved = ReplaceFileWithCopy(path_, scratch_);
  if (!saved.Succeeded()) {
    error = saved.message;
    return false;
  }
  return true;
}
