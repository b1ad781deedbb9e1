#pragma once
// Whole decimal numbers on the command line, checked by the options that take them.

#include <CLI/CLI.hpp>
#include <charconv>
#include <optional>
#include <string>

// A whole decimal number from min to max and nothing else: no sign but '-', no spaces, no
// other base (the library's own conversion would read 010 as 8).
template <typename T>
std::optional<T> Decimal(const std::string& text, T min, T max) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

template <typename T>
CLI::Validator DecimalIn(T min, T max) {
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [=](std::string& text) {
        return Decimal<T>(text, min, max) ? std::string()
                                          : "\"" + text + "\" is not a whole number from " + range;
      },
      "");
}
