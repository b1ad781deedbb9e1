#pragma once
// A scenario file as the benchmark's authors publish them beside their maps: a "version 1"
// line, then one scenario per line: bucket, map name, map width, map height, start x, start y,
// goal x, goal y and the optimal length (8-connected moves without corner cutting, a straight
// move 1 and a diagonal sqrt 2), separated by tabs or spaces. Cells are numbered from the top
// left.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/grid/grid_map.h"

struct Scenario {
  std::size_t line = 0;  // in its file, from 1
  std::int64_t bucket = 0;
  std::string map;
  std::int32_t mapWidth = 0, mapHeight = 0;
  std::int32_t startX = 0, startY = 0, goalX = 0, goalY = 0;
  double optimal = 0.0;
  // Digits after the decimal point in the file's figure: it is exact to half a unit of the last.
  std::int32_t decimals = 0;
};

// Reads a scenario file's text; blank lines are skipped. A malformed line gives nothing, and
// error names it ("line 4: ...").
std::optional<std::vector<Scenario>> ParseScenarios(std::string_view text, std::string& error);

// Whether every scenario fits the map: its size, and start and goal on passable cells; if not,
// error names the first line that does not.
bool CheckScenarios(const std::vector<Scenario>& scenarios, const GridMap& map, std::string& error);

// Reads and parses the scenario file at path; a missing, unreadable or malformed file gives
// nothing, and error says so, naming the file (and the line, as ParseScenarios does).
std::optional<std::vector<Scenario>> ReadScenarioFile(const std::string& path,
                                                      std::string& error);
