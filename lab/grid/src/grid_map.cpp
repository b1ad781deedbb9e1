/*
 * Reads a map's text in one pass, line by line, into a row-major array of flags, and stops at the
 * first line that does not fit. SideLine checks the two size lines, and ParseGridMap puts the line
 * number before whatever problem is found. The sizes are bounded before the array is allocated,
 * and each row's length is checked before it is written.
 */
#include "lab/grid/grid_map.h"

#include <charconv>

#include "files/quoted_text.h"
#include "text_file.h"
#include "text_lines.h"

namespace {

// "NAME N" with N a whole number from 1 to kMaxGridSide.
std::optional<std::int32_t> SideLine(std::string_view line, std::string_view name,
                                     std::string& problem) {
  const std::string expected = "expected \"" + std::string(name) + " N\"";
  // The length test comes before line[name.size()] is read. Both \"height\" alone and \"heights
  // 5\" are refused here.
  if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ' ') {
    problem = expected + ", found " + Quoted(line);
    return std::nullopt;
  }
  const std::string_view digits = line.substr(name.size() + 1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first character it cannot use, so end must have reached the end of the
  // line: \"12x\" is refused. Reading into 64 bits lets a number such as 5000000000 get the range
  // message below.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
      digits[0] == '-') {
    problem = expected + " with N a whole number, found " + Quoted(line);
    return std::nullopt;
  }
  if (value < 1 || value > kMaxGridSide) {
    problem = std::string(name) + " " + std::string(digits) + " is not from 1 to " +
              std::to_string(kMaxGridSide);
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<GridMap> ParseGridMap(std::string_view text, std::string& error) {
  TextLines lines(text);
  std::string_view line;
  std::string problem;
  const auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lines.Number()) + ": " + what;
    return std::nullopt;
  };
  const auto next = [&](const char* what) {
    if (lines.Next(line)) return true;
    // No line was read here, so the number is one past the last line that was.
    error = "line " + std::to_string(lines.Number() + 1) + ": the file ends before " + what;
    return false;
  };

  if (!next("the header")) return std::nullopt;
  if (line != "type octile") return fail("expected \"type octile\", found " + Quoted(line));
  GridMap map;
  if (!next("the height")) return std::nullopt;
  const auto height = SideLine(line, "height", problem);
  if (!height) return fail(problem);
  if (!next("the width")) return std::nullopt;
  const auto width = SideLine(line, "width", problem);
  if (!width) return fail(problem);
  if (!next("the line \"map\"")) return std::nullopt;
  if (line != "map") return fail("expected \"map\", found " + Quoted(line));
  map.width = *width;
  map.height = *height;
  // With both sides at most 4096, this is at most 16777216 bytes.
  map.passable.assign(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height), 0);

  for (std::int32_t y = 0; y < map.height; ++y) {
    if (!lines.Next(line)) {
      error = "line " + std::to_string(lines.Number() + 1) + ": the file ends after " +
              std::to_string(y) + " of the " + std::to_string(map.height) + " rows";
      return std::nullopt;
    }
    if (line.size() != static_cast<std::size_t>(map.width))
      return fail("row " + std::to_string(y) + " has " + std::to_string(line.size()) +
                  " cells, not " + std::to_string(map.width));
    // The same layout as Passable reads: in a map 5 wide, cell (2, 3) is at 3 * 5 + 2 = 17.
    std::uint8_t* row = map.passable.data() + static_cast<std::size_t>(y) * map.width;
    for (std::size_t x = 0; x < line.size(); ++x) {
      const char c = line[x];
      row[x] = c == '.' || c == 'G' || c == 'S';
    }
  }
  // Blank lines are accepted only here; one among the rows fails the width check, as the width is
  // at least 1.
  while (lines.Next(line)) {
    if (!line.empty()) return fail("more rows than the height " + std::to_string(map.height));
  }
  return map;
}

std::optional<GridMap> ReadGridMapFile(const std::string& path, std::string& error) {
  const std::optional<std::string> text = ReadTextFile(path, error);
  if (!text) return std::nullopt;
  std::optional<GridMap> map = ParseGridMap(*text, error);
  // Only a parse error gets the path put before it; ReadTextFile's error is passed on as it is.
  if (!map) error = path + ": " + error;
  return map;
}
