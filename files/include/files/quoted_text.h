#pragma once
// Text of a file as an error message quotes it.

#include <cstddef>
#include <string>
#include <string_view>

// In double quotes, cut after kQuotedLength characters with its length told, so that a file
// that is one long line (a file of some other kind) gets a message of one line, not a copy of
// the file.
inline constexpr std::size_t kQuotedLength = 60;
inline std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedLength) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kQuotedLength)) + "...\" (" +
         std::to_string(text.size()) + " characters)";
}
