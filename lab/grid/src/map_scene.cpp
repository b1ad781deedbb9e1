/*
 * Works out a grid map's border segments and waypoint positions in pixels, then plays them into a
 * scene as clicks. PlanMapScene only computes, so a plan can be inspected or counted before
 * PlaceMapScene changes anything. Obstacles are placed before waypoints because links are renewed
 * only when a waypoint is added: an obstacle drawn afterwards would leave links running through
 * it.
 */
#include "lab/grid/map_scene.h"

#include <charconv>

#include "scene/click_effects.h"

bool ValidCellSize(std::int64_t cell) {
  return cell >= 2 && cell <= kMaxCellSize && cell % 2 == 0;
}

std::optional<WaypointRule> ParseWaypointRule(const std::string& text) {
  if (text == "corners") return WaypointRule{WaypointRule::Kind::corners, 1};
  if (text == "none") return WaypointRule{WaypointRule::Kind::none, 1};
  constexpr std::string_view prefix = "grid:";
  if (!text.starts_with(prefix)) return std::nullopt;
  const char* first = text.data() + prefix.size();
  const char* last = text.data() + text.size();
  std::int32_t every = 0;
  const auto [end, ec] = std::from_chars(first, last, every);
  // \"grid:\", \"grid:-2\", \"grid:0\" and \"grid:4x\" all give nothing, and a number too large
  // for 32 bits is caught through ec.
  if (first == last || *first == '-' || ec != std::errc() || end != last || every < 1 ||
      every > kMaxGridSide)
    return std::nullopt;
  return WaypointRule{WaypointRule::Kind::grid, every};
}

std::string WaypointRuleText(const WaypointRule& rule) {
  switch (rule.kind) {
    case WaypointRule::Kind::corners:
      return "corners";
    case WaypointRule::Kind::grid:
      return "grid:" + std::to_string(rule.every);
    case WaypointRule::Kind::none:
      break;
  }
  return "none";
}

MapClick CellCentre(std::int32_t x, std::int32_t y, std::int32_t cell) {
  // Cell (3, 1) at 8 pixels gives (28, 12). An even cell size keeps the half exact.
  return {x * cell + cell / 2, y * cell + cell / 2};
}

std::vector<MapSegment> BorderSegments(const GridMap& map, std::int32_t cell) {
  std::vector<MapSegment> segments;
  // Runs of unit borders along one grid line, `border(i)` telling whether the i-th unit of the
  // line is one; `at(i)` is the pixel of the line's i-th point.
  const auto runs = [&](std::int32_t units, auto&& border, auto&& at) {
    std::int32_t i = 0;
    // Each unbroken run of border units becomes one segment, with i ending one past its last unit.
    // If units 1 to 3 of line y = 2 are borders and cells are 8 pixels, the segment runs from (8,
    // 16) to (32, 16).
    while (i < units) {
      if (!border(i)) {
        ++i;
        continue;
      }
      const std::int32_t first = i;
      while (i < units && border(i)) ++i;
      segments.push_back({at(first), at(i)});
    }
  };
  // There is one more line than there are rows. On the first and last line one side lies outside
  // the map and counts as blocked, so the outer edge appears wherever a passable cell touches it.
  // Only a difference between the two sides matters, so a run goes on even where the passable side
  // switches.
  for (std::int32_t y = 0; y <= map.height; ++y) {
    runs(
        map.width, [&](std::int32_t x) { return map.Passable(x, y - 1) != map.Passable(x, y); },
        [&](std::int32_t x) { return MapClick{x * cell, y * cell}; });
  }
  for (std::int32_t x = 0; x <= map.width; ++x) {
    runs(
        map.height, [&](std::int32_t y) { return map.Passable(x - 1, y) != map.Passable(x, y); },
        [&](std::int32_t y) { return MapClick{x * cell, y * cell}; });
  }
  return segments;
}

std::vector<MapClick> RuleWaypoints(const GridMap& map, std::int32_t cell, const WaypointRule& rule) {
  std::vector<MapClick> clicks;
  if (rule.kind == WaypointRule::Kind::grid) {
    // The rule's step must be at least 1, or these loops would not end; ParseWaypointRule ensures
    // it. A blocked cell is skipped and not replaced by a neighbour.
    for (std::int32_t y = 0; y < map.height; y += rule.every)
      for (std::int32_t x = 0; x < map.width; x += rule.every)
        if (map.Passable(x, y)) clicks.push_back(CellCentre(x, y, cell));
    return clicks;
  }
  if (rule.kind == WaypointRule::Kind::none) return clicks;
  // A vertex is a convex corner of the blocked region where exactly one of its four cells is
  // blocked (cells outside the map count as blocked, so the edge has none); the waypoint goes
  // into the cell diagonally opposite that one.
  for (std::int32_t y = 1; y < map.height; ++y) {
    for (std::int32_t x = 1; x < map.width; ++x) {
      const bool nw = !map.Passable(x - 1, y - 1), ne = !map.Passable(x, y - 1);
      const bool sw = !map.Passable(x - 1, y), se = !map.Passable(x, y);
      if (nw + ne + sw + se != 1) continue;
      // Just one of the four is set, so two tests settle each direction. At vertex (3, 2) with
      // 8-pixel cells, a blocked nw gives (25, 17) and a blocked se gives (23, 15).
      const std::int32_t dx = nw || sw ? 1 : -1;
      const std::int32_t dy = nw || ne ? 1 : -1;
      clicks.push_back({x * cell + dx, y * cell + dy});
    }
  }
  return clicks;
}

MapScenePlan PlanMapScene(const GridMap& map, std::int32_t cell, const WaypointRule& rule) {
  return {BorderSegments(map, cell), RuleWaypoints(map, cell, rule)};
}

void PlaceMapScene(const MapScenePlan& plan, ObstacleSet& obstacles, WaypointGraph& graph,
                   const std::function<void(std::size_t, std::size_t)>& progress) {
  const std::size_t total = plan.obstacles.size() + plan.waypoints.size();
  std::size_t done = 0;
  for (const MapSegment& s : plan.obstacles) {
    // Both ends go through the same call with nothing to tell them apart, so they must follow each
    // other directly.
    PlaceObstacleEnd(obstacles, s.from.x, s.from.y);
    PlaceObstacleEnd(obstacles, s.to.x, s.to.y);
    // An obstacle's two clicks count as one: 10 obstacles and 4 waypoints end at 14 of 14.
    if (progress) progress(++done, total);
  }
  for (const MapClick& c : plan.waypoints) {
    PlaceWaypoint(graph, c.x, c.y);
    if (progress) progress(++done, total);
  }
}
