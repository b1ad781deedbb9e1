#pragma once
// The whole text of a map or scenario file, read as the scene files are read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/file_io.h"

// The file's bytes; nothing when it is missing or cannot be read, and error says which.
inline std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (const FileResult read = ReadWholeFile(path, bytes); read.status != FileStatus::Ok) {
    error = read.status == FileStatus::Missing ? path + ": no such file" : "could not read " + path;
    return std::nullopt;
  }
  return std::string(bytes.begin(), bytes.end());
}
