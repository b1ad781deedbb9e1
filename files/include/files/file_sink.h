#pragma once

#include <cstring>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "files/file_layout.h"
#include "scene/bit_cast.h"

// Bytes on their way to a file or a stream, through a fixed buffer. The first failure sticks:
// later appends are dropped and Error() tells what it was.
class FileSink {
 public:
  virtual ~FileSink() = default;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void Append(const void* bytes, std::size_t size) {
    if (size == 0) return;  // an empty vector's data may be null
    if (size <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, bytes, size);
      used_ += size;
    } else {
      AppendLarge(static_cast<const std::uint8_t*>(bytes), size);
    }
  }
  void Append(std::span<const std::uint8_t> bytes) { Append(bytes.data(), bytes.size()); }
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  void AppendInt32(std::int32_t value) {
    std::uint8_t at[kValueSize];
    StoreInt32(at, value);
    Append(at, sizeof at);
  }
  void AppendFloat(float value) { AppendInt32(BitCast<std::int32_t>(value)); }

  // Room for up to size bytes (at most kReserveLimit) at the end of the buffer, to be filled
  // and then committed with Commit.
  char* Reserve(std::size_t size) {
    if (kBufferSize - used_ < size) Drain();
    return reinterpret_cast<char*>(buffer_.get() + used_);
  }
  void Commit(std::size_t size) { used_ += size; }

  // Makes the sink fail with error (an errno value) unless it failed before: for a writer whose
  // own source fails, so that the save it feeds fails too.
  void Fail(int error) {
    if (error_ == 0) error_ = error;
  }

  // Delivers what is buffered; 0, or the first error (an errno value).
  int Flush();
  int Error() const { return error_; }
  // Every byte appended, delivered or not.
  std::uint64_t Appended() const { return delivered_ + used_; }

  static constexpr std::size_t kBufferSize = 1 << 16;
  static constexpr std::size_t kReserveLimit = 1 << 10;

 protected:
  FileSink();
  // Takes size bytes; 0, or an errno value.
  virtual int Deliver(const std::uint8_t* bytes, std::size_t size) = 0;

 private:
  void Drain();
  void AppendLarge(const std::uint8_t* bytes, std::size_t size);

  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t delivered_ = 0;
  int error_ = 0;
};

// A sink that keeps every byte in memory.
class ByteSink : public FileSink {
 public:
  std::vector<std::uint8_t> bytes;

 protected:
  int Deliver(const std::uint8_t* from, std::size_t size) override;
};

// A sink that writes to a stream (standard output, for example); a stream gone bad is EIO.
class StreamSink : public FileSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}

 protected:
  int Deliver(const std::uint8_t* bytes, std::size_t size) override;

 private:
  std::ostream& out_;
};

// The bytes that write appends, in memory.
template <typename Writer>
std::vector<std::uint8_t> BytesOf(Writer&& write) {
  ByteSink sink;
  write(static_cast<FileSink&>(sink));
  sink.Flush();
  return std::move(sink.bytes);
}
