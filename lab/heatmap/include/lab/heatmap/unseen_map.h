#pragma once
// The unseen map: the cells of a grid from whose click no waypoint can be seen, by the editor's
// own sight rule (the sight test a waypoint placed there would make towards each waypoint:
// ends truncated to whole pixels, every obstacle's segment closed). A click there in start/goal
// mode picks a waypoint behind a wall, whichever it picks.

#include <cstdint>
#include <vector>

#include "lab/heatmap/heat_grid.h"
#include "lab/lab_scene.h"

struct UnseenMap {
  // For each cell, by rows: whether some waypoint can be seen from its click.
  std::vector<bool> seen;
  std::uint64_t unseenCells = 0;
  // The pixels of the unseen cells, and of the whole area.
  std::int64_t unseenPixels = 0;
  std::int64_t pixels = 0;
};

UnseenMap MapUnseen(const LabScene& scene, const HeatGrid& grid);
