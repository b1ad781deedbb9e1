#pragma once
// Fields of the lab's CSV files (RFC 4180): text always quoted, with its quotes doubled; numbers
// as their shortest round-trip text; a missing figure as an empty field.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

inline void AppendCsvText(std::string& line, std::string_view text) {
  line += '"';
  for (char c : text) line += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
  line += '"';
}

template <typename Number>
void AppendCsvNumber(std::string& line, Number value) {
  char text[64];
  line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Lines end with CR LF.
inline constexpr char kCsvLineEnd[] = "\r\n";
