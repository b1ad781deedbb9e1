#pragma once
// import-map: a grid map of the benchmarks (see lab/grid/grid_map.h) made into a scene by the
// editor's clicks: its borders as obstacles, then waypoints by a rule, into path.dat and obs.dat.

#include <cstdint>
#include <string>

#include "lab/grid/map_scene.h"
#include "tools/tool_streams.h"

// The most waypoints and obstacles a map may give: every waypoint may link to every other, so
// links grow with the square of the waypoints (as for generate).
inline constexpr std::size_t kMaxMapWaypoints = 10000;
inline constexpr std::size_t kMaxMapObstacles = 1000000;

struct ImportMapOptions {
  std::string mapPath;
  std::int32_t cell = kDefaultCellSize;
  WaypointRule rule;
  std::string folder = ".";
  bool progress = false;
  bool json = false;
};

int RunImportMap(const ImportMapOptions& options, ToolStreams streams);
