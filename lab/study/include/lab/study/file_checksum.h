#pragma once
// The SHA-256 of a file's bytes, as 64 lower-case hex digits (nettle's).

#include <optional>
#include <string>

std::optional<std::string> FileSha256(const std::string& path);
