#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "files/file_result.h"

// A regular file open for reading, in pieces through a fixed buffer. Anything else (a FIFO, a
// device, a folder, a link to one of them) is refused at once: the file is opened so that a
// FIFO cannot block, and checked before a byte is read.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Missing when path does not exist; FailedIo ("NAME is not a regular file" among others)
  // when it cannot be read.
  FileResult Open(const std::string& path);

  // The file's size when it was opened.
  std::int64_t Size() const { return size_; }
  // The bytes read so far.
  std::int64_t Position() const { return position_; }

  // Reads exactly size bytes. False when the read fails or the file ends first (it shrank
  // since it was opened); Failure() then says which.
  bool Read(void* to, std::size_t size);
  // Reads up to size bytes: how many, 0 at the end, -1 when the read fails.
  std::ptrdiff_t ReadSome(void* to, std::size_t size);

  // The last failed read, as a result that names the file.
  FileResult Failure() const;

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  // Reads straight from the file; how many bytes, or -1 (error_ set).
  std::ptrdiff_t ReadFile(void* to, std::size_t size);

  int fd_ = -1;
  std::string path_;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  int error_ = 0;  // of the last failed read; 0 when the file ended early
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};
