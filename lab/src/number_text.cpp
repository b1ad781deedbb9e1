/*
 * Turns numbers into the shortest text that reads back as the same value, and counts into phrases
 * with a singular or plural noun.
 */
#include "lab/number_text.h"

#include <charconv>
#include <cstdlib>

namespace {

template <typename T>
std::string Shortest(T value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::string NumberText(double value) { return Shortest(value); }
std::string NumberText(float value) { return Shortest(value); }

// Goes through the float's decimal text, so 0.1f gives the double 0.1 rather than
// 0.10000000149011612.
double ShortestDouble(float value) {
  const std::string text = Shortest(value);
  double result = 0.0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
  // from_chars reads nan and inf as well; they come back as themselves.
  if (parsed.ec != std::errc()) return static_cast<double>(value);
  return result;
}

std::string Counted(std::uint64_t count, const std::string& noun) {
  return Counted(count, noun, noun + "s");
}

std::string Counted(std::uint64_t count, const std::string& noun, const std::string& plural) {
  // Only 1 takes the singular, so 0 gets the plural.
  return std::to_string(count) + " " + (count == 1 ? noun : plural);
}
