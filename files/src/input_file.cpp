/*
 * Reads one regular file through a descriptor that the object owns and closes. Open must succeed
 * before anything is read, and it records the size. Read delivers exactly the bytes asked for,
 * small amounts through a buffer, while ReadSome delivers what is at hand; both draw on ReadFile.
 * After a failed read, Failure tells a system error from a file that ended early.
 */
#include "files/input_file.h"

#include <algorithm>
#include <cstring>

#include "file_errors.h"
#include "system_calls.h"

InputFile::~InputFile() {
  if (fd_ >= 0) sys::Close(fd_);
}

FileResult InputFile::Open(const std::string& path) {
  path_ = path;
  // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting for one.
  fd_ = sys::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return MissingFile(path);
    return ReadFailed(path, error);
  }
  struct stat info {};
  if (sys::Fstat(fd_, &info) != 0) return ReadFailed(path, errno);
  // A folder can be opened for reading without error, so it is turned away here with the error a
  // read of it would give.
  if (S_ISDIR(info.st_mode)) return ReadFailed(path, EISDIR);
  if (!S_ISREG(info.st_mode)) return NotRegularFile(path);
  size_ = info.st_size;
  return {};
}

std::ptrdiff_t InputFile::ReadFile(void* to, std::size_t size) {
  for (;;) {
    const ssize_t got = sys::Read(fd_, to, size);
    if (got >= 0) return got;
    // EINTR means a signal came before any byte was read, so the call is made again.
    if (errno != EINTR) {
      error_ = errno;
      return -1;
    }
  }
}

std::ptrdiff_t InputFile::ReadSome(void* to, std::size_t size) {
  if (size == 0) return 0;
  if (begin_ < end_) {
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(to, buffer_.get() + begin_, n);
    begin_ += n;
    position_ += static_cast<std::int64_t>(n);
    return static_cast<std::ptrdiff_t>(n);
  }
  // One read straight to the caller may return fewer than size bytes; 0 is the end of the file.
  const std::ptrdiff_t got = ReadFile(to, size);
  if (got > 0) position_ += got;
  return got;
}

bool InputFile::Read(void* to, std::size_t size) {
  auto* out = static_cast<std::uint8_t*>(to);
  while (size > 0) {
    if (begin_ == end_) {
      // Large reads go straight to their place; small ones through the buffer.
      if (size >= kBufferSize) {
        const std::ptrdiff_t got = ReadFile(out, size);
        if (got <= 0) return false;
        position_ += got;
        out += got;
        size -= static_cast<std::size_t>(got);
        continue;
      }
      if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(kBufferSize);
      const std::ptrdiff_t got = ReadFile(buffer_.get(), kBufferSize);
      // The end of the file does not set error_, which is how Failure knows the file became
      // shorter.
      if (got <= 0) return false;
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(out, buffer_.get() + begin_, n);
    begin_ += n;
    position_ += static_cast<std::int64_t>(n);
    out += n;
    size -= n;
  }
  return true;
}

FileResult InputFile::Failure() const {
  if (error_ != 0) return ReadFailed(path_, error_);
  return ReadFailed(path_, "the file became shorter while it was read");
}
