#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/file_result.h"

// Reads the whole file at path into bytes. Missing when it does not exist, FailedIo when it
// cannot be read; bytes is then empty.
FileResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Replaces the file at path with bytes, atomically: a temporary file in the same folder is
// written, synced and renamed over it, then the folder is synced. Symbolic links are followed,
// so the link stays and the file it leads to is replaced; an existing file's permission bits
// are kept. On failure the old file is left byte for byte and no temporary file stays behind.
// When no temporary file can be made but the file itself is writable, it is rewritten in place
// (WrittenInPlace): its space is reserved first, so a full disk still leaves it as it was, but a
// write error after that can leave it incomplete, which the message then says.
FileResult ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes);
