/*
 * Turns the text of a scenario file into a list of start and goal pairs with their published
 * optimal lengths, and checks such a list against a map. Reading goes from file to lines to
 * blank-separated fields, and the first line that breaks a rule ends the parse with its number in
 * the error. The map check is a separate step, because parsing sees only the size each scenario
 * states and not the map's cells.
 */
#include "lab/grid/scenario.h"

#include <charconv>
#include <cmath>
#include <tuple>

#include "files/quoted_text.h"
#include "text_file.h"
#include "text_lines.h"

namespace {

// Runs of spaces and tabs count as one separator, so no field is empty. The fields are views into
// line and live no longer than the text behind it.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t begin = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > begin) fields.push_back(line.substr(begin, at - begin));
  }
  return fields;
}

template <typename T>
bool Whole(std::string_view text, T& value) {
  // The test on end turns down trailing characters such as "12x", and ec reports a value too large
  // for T. A minus sign passes, so callers test for negatives themselves.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && text[0] != '+' && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// One bad line drops the whole list, while a header with no scenarios after it gives an empty
// list, which is a success.
std::optional<std::vector<Scenario>> ParseScenarios(std::string_view text, std::string& error) {
  TextLines lines(text);
  std::string_view line;
  const auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lines.Number()) + ": " + what;
    return std::nullopt;
  };
  if (!lines.Next(line)) {
    error = "line 1: the file is empty; expected \"version 1\"";
    return std::nullopt;
  }
  const std::vector<std::string_view> header = Fields(line);
  if (header.size() != 2 || header[0] != "version" || (header[1] != "1" && header[1] != "1.0"))
    return fail("expected \"version 1\", found " + Quoted(line));

  std::vector<Scenario> scenarios;
  while (lines.Next(line)) {
    const std::vector<std::string_view> f = Fields(line);
    // Blank lines are skipped but still counted, so reported numbers match the file.
    if (f.empty()) continue;
    if (f.size() != 9)
      return fail("expected 9 fields (bucket, map, width, height, start x, start y, goal x, goal "
                  "y, optimal length), found " + std::to_string(f.size()));
    Scenario s;
    s.line = lines.Number();
    if (!Whole(f[0], s.bucket) || s.bucket < 0)
      return fail("the bucket " + Quoted(f[0]) + " is not a whole number of 0 or more");
    s.map = f[1];
    // The two arrays run in step with fields 2 to 7; reordering one means reordering the other.
    const char* names[] = {"map width", "map height", "start x", "start y", "goal x", "goal y"};
    std::int32_t* values[] = {&s.mapWidth, &s.mapHeight, &s.startX, &s.startY, &s.goalX, &s.goalY};
    for (int i = 0; i < 6; ++i) {
      if (!Whole(f[2 + i], *values[i]) || *values[i] < 0)
        return fail(std::string("the ") + names[i] + " " + Quoted(f[2 + i]) +
                    " is not a whole number of 0 or more");
    }
    if (s.mapWidth < 1 || s.mapHeight < 1)
      return fail("the map's size " + std::to_string(s.mapWidth) + "x" +
                  std::to_string(s.mapHeight) + " is empty");
    // Coordinates count from 0: on a map 8 wide, x = 7 is the last column and x = 8 is refused.
    if (s.startX >= s.mapWidth || s.startY >= s.mapHeight || s.goalX >= s.mapWidth ||
        s.goalY >= s.mapHeight)
      return fail("the start or the goal lies outside the map's " + std::to_string(s.mapWidth) +
                  "x" + std::to_string(s.mapHeight) + " cells");
    const std::string_view o = f[8];
    const auto [end, ec] = std::from_chars(o.data(), o.data() + o.size(), s.optimal,
                                           std::chars_format::fixed);
    // The fixed format stops at an exponent, so "1e3" fails the test on end; "inf" and "nan" do
    // parse and need the isfinite test.
    if (ec != std::errc() || end != o.data() + o.size() || !std::isfinite(s.optimal) ||
        s.optimal < 0)
      return fail("the optimal length " + Quoted(o) + " is not a number of 0 or more");
    const std::size_t point = o.find('.');
    // For "12.345" this is 6 - 2 - 1 = 3; for "12" it is 0.
    s.decimals = point == std::string_view::npos ? 0 : static_cast<std::int32_t>(o.size() - point - 1);
    scenarios.push_back(std::move(s));
  }
  return scenarios;
}

bool CheckScenarios(const std::vector<Scenario>& scenarios, const GridMap& map, std::string& error) {
  for (const Scenario& s : scenarios) {
    const std::string where = "line " + std::to_string(s.line) + ": ";
    // Comparing sizes first keeps parsed coordinates inside the map when Passable is asked below.
    if (s.mapWidth != map.width || s.mapHeight != map.height) {
      error = where + "the scenario is for a map of " + std::to_string(s.mapWidth) + "x" +
              std::to_string(s.mapHeight) + " cells, the map has " + std::to_string(map.width) +
              "x" + std::to_string(map.height);
      return false;
    }
    for (const auto& [role, x, y] : {std::tuple{"start", s.startX, s.startY},
                                     std::tuple{"goal", s.goalX, s.goalY}}) {
      if (!map.Passable(x, y)) {
        error = where + "the " + role + " (" + std::to_string(x) + ", " + std::to_string(y) +
                ") is a blocked cell";
        return false;
      }
    }
  }
  return true;
}

std::optional<std::vector<Scenario>> ReadScenarioFile(const std::string& path,
                                                      std::string& error) {
  const std::optional<std::string> text = ReadTextFile(path, error);
  if (!text) return std::nullopt;
  std::optional<std::vector<Scenario>> scenarios = ParseScenarios(*text, error);
  // ReadTextFile already names the path in its own errors, so the prefix goes on parse errors
  // alone.
  if (!scenarios) error = path + ": " + error;
  return scenarios;
}
