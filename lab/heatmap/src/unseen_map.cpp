#include "lab/heatmap/unseen_map.h"

#include "scene/sight_index.h"
#include "scene/truncate.h"

UnseenMap MapUnseen(const LabScene& scene, const HeatGrid& grid) {
  SightIndex sight;
  sight.Sync(scene.obstacles);
  struct Point {
    std::int32_t x, z;
  };
  std::vector<Point> waypoints;
  for (const auto& w : scene.graph.items)
    waypoints.push_back({TruncateToInt32(w->position.x), TruncateToInt32(w->position.z)});

  UnseenMap map;
  map.seen.resize(grid.Count(), false);
  map.pixels = static_cast<std::int64_t>(grid.Width()) * grid.Height();
  // Neighbouring cells mostly see the same waypoint, so the one seen last is tried first; the
  // answer does not depend on the order.
  std::size_t last = 0;
  for (std::size_t i = 0; i < grid.Count(); ++i) {
    const HeatCell cell = grid.Cell(i);
    const auto sees = [&](std::size_t k) {
      return !sight.Blocked(cell.x, cell.y, waypoints[k].x, waypoints[k].z);
    };
    bool seen = !waypoints.empty() && sees(last);
    for (std::size_t k = 0; !seen && k < waypoints.size(); ++k) {
      if (k != last && sees(k)) {
        seen = true;
        last = k;
      }
    }
    map.seen[i] = seen;
    if (!seen) {
      ++map.unseenCells;
      map.unseenPixels += cell.Pixels();
    }
  }
  return map;
}
