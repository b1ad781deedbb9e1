#pragma once
// The scene of a grid map, as a user would click it: every cell N pixels square, the borders
// between blocked and passable cells (and the map's outer edge where a passable cell touches it)
// as obstacles merged into maximal straight segments, and waypoints placed by a rule.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lab/grid/grid_map.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

// A cell's side in pixels: even, so that a cell's centre is a whole pixel, as a click is.
inline constexpr std::int32_t kDefaultCellSize = 8;
inline constexpr std::int32_t kMaxCellSize = 64;
// Whether a cell size is one of those.
bool ValidCellSize(std::int64_t cell);

// Where the waypoints go. corners: one beside every convex corner of the blocked region, one
// pixel into the free cell diagonally off the corner. grid: at the centre of every passable
// cell whose x and y are both multiples of every. none: nowhere.
struct WaypointRule {
  enum class Kind { corners, grid, none } kind = Kind::corners;
  std::int32_t every = 1;
};
// "corners", "grid:K" (K a whole number from 1 to kMaxGridSide) or "none".
std::optional<WaypointRule> ParseWaypointRule(const std::string& text);
std::string WaypointRuleText(const WaypointRule& rule);

// A client point a click lands on.
struct MapClick {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const MapClick&) const = default;
};

// The centre pixel of cell (x, y).
MapClick CellCentre(std::int32_t x, std::int32_t y, std::int32_t cell);

// One obstacle: its first end's click, then its second's.
struct MapSegment {
  MapClick from;
  MapClick to;
  bool operator==(const MapSegment&) const = default;
};

// The border segments in the order they are drawn: the horizontal ones line by line from the
// top, each line from the left, then the vertical ones line by line from the left, each from the
// top; each runs from its left or top end to its right or bottom end.
std::vector<MapSegment> BorderSegments(const GridMap& map, std::int32_t cell);

// The waypoints' clicks in the order they are placed: by the vertex (corners) or cell (grid)
// they belong to, row by row from the top, each row from the left.
std::vector<MapClick> RuleWaypoints(const GridMap& map, std::int32_t cell, const WaypointRule& rule);

struct MapScenePlan {
  std::vector<MapSegment> obstacles;
  std::vector<MapClick> waypoints;
};
MapScenePlan PlanMapScene(const GridMap& map, std::int32_t cell, const WaypointRule& rule);

// Makes the plan's scene by the editor's click effects: in obstacle mode two clicks per
// obstacle, in order, then in point mode one click per waypoint. progress, when set, is called
// after each obstacle and each waypoint with the clicks' count done and the total.
void PlaceMapScene(const MapScenePlan& plan, ObstacleSet& obstacles, WaypointGraph& graph,
                   const std::function<void(std::size_t, std::size_t)>& progress = {});
