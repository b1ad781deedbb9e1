#pragma once
// The results the file functions give when something goes wrong (private to files/).

#include <cstdint>
#include <cstring>
#include <string>

#include "files/file_result.h"

// name is damaged; reason says how, offset where.
inline FileResult Damaged(const std::string& name, std::int64_t offset, const std::string& reason) {
  return {FileStatus::Damaged, name + " is damaged: " + reason, offset, reason};
}

// The reason for a file of size bytes that ends inside what, which needs expected bytes.
inline std::string EndsInside(const std::string& what, std::int64_t size, std::int64_t expected) {
  return "the file ends inside " + what + " (byte " + std::to_string(size) + " of " +
         std::to_string(expected) + " expected)";
}

inline FileResult MissingFile(const std::string& name) {
  return {FileStatus::Missing, name + " is missing", -1, "missing"};
}

inline FileResult NotRegularFile(const std::string& name) {
  return {FileStatus::FailedIo, name + " is not a regular file", -1, "not a regular file"};
}

inline FileResult ReadFailed(const std::string& name, const std::string& reason) {
  return {FileStatus::FailedIo, "could not read " + name + ": " + reason, -1, reason};
}

inline FileResult ReadFailed(const std::string& name, int error) {
  return ReadFailed(name, std::strerror(error));
}

inline FileResult SaveFailed(const std::string& name, const std::string& reason) {
  return {FileStatus::FailedIo, "could not save " + name + ": " + reason, -1, reason};
}

inline FileResult SaveFailed(const std::string& name, int error) {
  return SaveFailed(name, std::strerror(error));
}
