#include "lab/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

std::string Failure(const std::string& what, const std::string& path) {
  return "could not " + what + " " + path + ": " + std::strerror(errno);
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& path, std::string& error) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string pattern = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = Failure("write", path);
    return nullptr;
  }
  ::close(fd);
  return std::unique_ptr<OutputFile>(new OutputFile(path, pattern));
}

OutputFile::~OutputFile() {
  if (!committed_) ::unlink(temporary_.c_str());
}

bool OutputFile::Commit(std::string& error) {
  if (!SyncPath(temporary_, O_RDONLY)) {
    error = Failure("write", path_);
    return false;
  }
  // mkstemp makes the file readable by its owner only; an output gets the usual bits.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temporary_.c_str(), 0666 & ~mask);
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = Failure("write", path_);
    return false;
  }
  committed_ = true;
  const std::filesystem::path target(path_);
  SyncPath(target.has_parent_path() ? target.parent_path().string() : ".", O_RDONLY | O_DIRECTORY);
  return true;
}
