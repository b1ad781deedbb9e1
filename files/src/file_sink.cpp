/*
 * Gathers bytes in a buffer and passes them on through Deliver; after the first error, later bytes
 * are still counted but dropped.
 */
#include "files/file_sink.h"

#include <cerrno>
#include <new>

FileSink::FileSink() : buffer_(std::make_unique<std::uint8_t[]>(kBufferSize)) {}

void FileSink::Drain() {
  if (used_ > 0 && error_ == 0) error_ = Deliver(buffer_.get(), used_);
  delivered_ += used_;
  used_ = 0;
}

void FileSink::AppendLarge(const std::uint8_t* bytes, std::size_t size) {
  // Earlier bytes go out first, which keeps the order; the buffer is then empty, so a size below
  // kBufferSize fits.
  Drain();
  if (size < kBufferSize) {
    std::memcpy(buffer_.get(), bytes, size);
    used_ = size;
    return;
  }
  if (error_ == 0) error_ = Deliver(bytes, size);
  delivered_ += size;
}

int FileSink::Flush() {
  Drain();
  return error_;
}

int ByteSink::Deliver(const std::uint8_t* from, std::size_t size) {
  try {
    bytes.insert(bytes.end(), from, from + size);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  return 0;
}

int StreamSink::Deliver(const std::uint8_t* bytes, std::size_t size) {
  out_.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  // Also EIO if the stream had already failed before this write.
  return out_ ? 0 : EIO;
}
