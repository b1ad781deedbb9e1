/*
 * Parses the text of a replay script into a client size and a list of steps, one command to a
 * line. Each line loses its comment and outer spaces, is split into words and is checked in full
 * before its step is added. The parse stops at the first bad line with a message that names it.
 * Clicks are checked against the size in force, which is why a size line must come before them.
 */
#include "tools/replay_script.h"

#include <charconv>
#include <optional>

#include "files/quoted_text.h"
#include "tools/client_size.h"

namespace {

// A line feed is left out because lines are split before this is used; the carriage return is in,
// so lines ending in CR LF parse the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The words are views into text, so they last only as long as it does.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// A whole decimal number, optionally negative, and nothing else.
std::optional<long long> WholeNumber(std::string_view word) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up: "12" and "-3" pass, while "12a", "+3" and an empty word do
  // not.
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// The key code of a command letter, either case.
std::optional<int> CommandKey(std::string_view word) {
  if (word.size() != 1) return std::nullopt;
  // Only a to z are raised, without regard to the locale: 's' becomes 'S', and any other character
  // stays as it is.
  const char c =
      static_cast<char>(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 'a' + 'A' : word[0]);
  for (char letter : {'O', 'P', 'S', 'V', 'W', 'E'}) {
    if (c == letter) return letter;
  }
  return std::nullopt;
}

}  // namespace

bool ParseReplayScript(std::string_view text, const std::filesystem::path& base,
                       ReplayScript& script, std::string& error) {
  // The result starts afresh, with the default size. After a failure it still holds the steps of
  // the lines before the bad one.
  script = {kDefaultClientWidth, kDefaultClientHeight, {}};
  bool sized = false;
  bool anyInput = false;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // After a last line without a line feed this is one past the size, which ends the loop.
    start = end + 1;
    // Blank and comment lines count too, so the number matches what a text editor shows.
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = Trim(line);
    if (line.empty()) continue;

    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    const std::vector<std::string_view> words = Words(line);
    // There is at least one word, since the trimmed line is not empty.
    const std::string_view command = words[0];
    ReplayStep step;
    step.line = number;

    if (command == "key" || command == "hold" || command == "release") {
      step.kind = command == "key"    ? ReplayStep::Kind::key
                  : command == "hold" ? ReplayStep::Kind::hold
                                      : ReplayStep::Kind::release;
      // A wrong number of words is treated as a bad key, so both get the same message.
      const std::optional<int> key = words.size() == 2 ? CommandKey(words[1]) : std::nullopt;
      if (!key) return fail(std::string(command) + " takes one of the letters O, P, S, V, W, E");
      step.key = *key;
      anyInput = true;
    } else if (command == "left" || command == "right") {
      step.kind = command == "left" ? ReplayStep::Kind::left : ReplayStep::Kind::right;
      const auto x = words.size() == 3 ? WholeNumber(words[1]) : std::nullopt;
      const auto y = words.size() == 3 ? WholeNumber(words[2]) : std::nullopt;
      if (!x || !y) return fail(std::string(command) + " takes two whole numbers, X and Y");
      // With size 100 50 the last valid click is (99, 49). The test runs on the wide numbers, so
      // the casts below cannot cut a value.
      if (*x < 0 || *y < 0 || *x >= script.width || *y >= script.height) {
        return fail("(" + std::string(words[1]) + ", " + std::string(words[2]) +
                    ") is outside the " + std::to_string(script.width) + " x " +
                    std::to_string(script.height) + " client area");
      }
      step.x = static_cast<LONG>(*x);
      step.y = static_cast<LONG>(*y);
      anyInput = true;
    } else if (command == "size") {
      const auto w = words.size() == 3 ? WholeNumber(words[1]) : std::nullopt;
      const auto h = words.size() == 3 ? WholeNumber(words[2]) : std::nullopt;
      if (!w || !h) return fail("size takes two whole numbers, W and H");
      if (*w < 1 || *h < 1 || *w > kMaxClientSide || *h > kMaxClientSide) {
        return fail("size " + std::string(words[1]) + " " + std::string(words[2]) +
                    ": each side must be 1 to " + std::to_string(kMaxClientSide));
      }
      // Clicks already accepted were checked against the earlier size. A png line does not count
      // as input, so it may stand before size.
      if (anyInput) return fail("size must come before the first key or click");
      if (sized) return fail("size is given twice");
      script.width = static_cast<LONG>(*w);
      script.height = static_cast<LONG>(*h);
      sized = true;
      // The size belongs to the script as a whole and adds no step.
      continue;
    } else if (command == "png") {
      step.kind = ReplayStep::Kind::png;
      // The rest of the line is the file name, so it may hold spaces.
      const std::string_view name = Trim(line.substr(command.size()));
      if (name.empty()) return fail("png takes a file name");
      // A relative name is placed under base; an absolute one replaces it.
      step.image = base / std::filesystem::path(std::string(name));
    } else {
      return fail("unknown command " + Quoted(command) +
                  " (expected key, hold, release, left, right, size or png)");
    }
    script.steps.push_back(std::move(step));
  }
  return true;
}
