#pragma once
// The lines of a text one at a time, numbered from 1, without their LF or CR LF ends.

#include <cstddef>
#include <string_view>

class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}

  // The next line, or false at the end of the text (a last line without LF counts).
  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', at_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    line = text_.substr(at_, stop - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++number_;
    return true;
  }
  // The number of the line Next gave last; 0 before the first.
  std::size_t Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
};

