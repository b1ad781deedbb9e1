#pragma once

#include <cstdint>
#include <string>
#include <utility>

// How a file operation ended.
enum class FileStatus {
  Ok,
  // A save that could make no temporary file in the folder and rewrote the file itself.
  WrittenInPlace,
  // A load whose file does not exist; nothing was read.
  Missing,
  // A load whose file breaks its format; nothing was taken from it.
  Damaged,
  // The system refused an open, read, write, sync or rename, or the file is not a regular one.
  FailedIo,
};

// The outcome of a save or a load, with a message for the user that names the file and says
// what went wrong.
struct [[nodiscard]] FileResult {
  FileResult() = default;
  FileResult(FileStatus status, std::string message, std::int64_t offset, std::string reason = {})
      : status(status), message(std::move(message)), offset(offset), reason(std::move(reason)) {}

  FileStatus status = FileStatus::Ok;
  // Empty when the operation went as planned.
  std::string message;
  // For a damaged file, the byte offset at which the problem was found; -1 otherwise.
  std::int64_t offset = -1;
  // What went wrong without the file's name: for a damaged file what the message says after
  // "is damaged: ", otherwise the system's words for the error.
  std::string reason;

  // True when the file was saved (atomically or in place) or loaded.
  bool Succeeded() const {
    return status == FileStatus::Ok || status == FileStatus::WrittenInPlace;
  }
};
