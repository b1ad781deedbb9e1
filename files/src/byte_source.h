#pragma once
// Bytes in memory read the way InputFile reads a file, so one parser serves both.

#include <cstdint>
#include <cstring>
#include <span>

#include "files/file_result.h"

class ByteSource {
 public:
  explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
  // The parsers read no further than the size they checked, so this never fails.
  bool Read(void* to, std::size_t size) {
    if (size > bytes_.size() - position_) return false;
    if (size > 0) std::memcpy(to, bytes_.data() + position_, size);
    position_ += size;
    return true;
  }
  FileResult Failure() const { return {FileStatus::FailedIo, "bytes ended early", -1, ""}; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};
