// Feeds arbitrary bytes to the grid map reader and to the scenario file reader. A map that is
// taken must have its stated size, and its scene its promises: every border segment straight,
// of nonzero length, on the grid and inside the map, every corner waypoint inside a passable
// cell; a scenario file that is taken holds scenarios inside their maps' sizes with finite
// lengths of 0 or more, and the map's check never fails without naming a line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lab/grid/grid_map.h"
#include "lab/grid/map_scene.h"
#include "lab/grid/scenario.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto map = ParseGridMap(text, error);
  if (!map) {
    Check(error.rfind("line ", 0) == 0);
  } else {
    Check(map->width >= 1 && map->width <= kMaxGridSide && map->height >= 1 &&
          map->height <= kMaxGridSide);
    Check(map->passable.size() == static_cast<std::size_t>(map->width) * map->height);
    constexpr std::int32_t cell = 4;
    for (const MapSegment& s : BorderSegments(*map, cell)) {
      Check((s.from.x == s.to.x) != (s.from.y == s.to.y));
      Check(s.from.x <= s.to.x && s.from.y <= s.to.y);
      for (const MapClick& p : {s.from, s.to}) {
        Check(p.x % cell == 0 && p.y % cell == 0);
        Check(p.x >= 0 && p.y >= 0 && p.x <= map->width * cell && p.y <= map->height * cell);
      }
    }
    for (const MapClick& c : RuleWaypoints(*map, cell, {WaypointRule::Kind::corners, 1}))
      Check(map->Passable(c.x / cell, c.y / cell) && c.x % cell != 0 && c.y % cell != 0);
  }

  const auto scenarios = ParseScenarios(text, error);
  if (!scenarios) {
    Check(error.rfind("line ", 0) == 0);
    return 0;
  }
  for (const Scenario& s : *scenarios) {
    Check(s.startX < s.mapWidth && s.goalX < s.mapWidth && s.startY < s.mapHeight &&
          s.goalY < s.mapHeight);
    Check(std::isfinite(s.optimal) && s.optimal >= 0 && s.bucket >= 0 && s.decimals >= 0);
  }
  if (map && !CheckScenarios(*scenarios, *map, error)) Check(error.rfind("line ", 0) == 0);
  return 0;
}
