#pragma once
// The results the file readers give for a damaged file (not for use outside files/).

#include <cstdint>
#include <string>

#include "files/file_result.h"

// name is damaged; reason says how, offset where.
inline FileResult Damaged(const std::string& name, std::int64_t offset,
                          const std::string& reason) {
  return {FileStatus::Damaged, name + " is damaged: " + reason, offset};
}

// The reason for a file of size bytes that ends inside what, which needs expected bytes.
inline std::string EndsInside(const std::string& what, std::int64_t size,
                              std::int64_t expected) {
  return "the file ends inside " + what + " (byte " + std::to_string(size) + " of " +
         std::to_string(expected) + " expected)";
}
