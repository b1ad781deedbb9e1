/*
 * Works out, for each grid cell, the waypoint its click picks and the ratio of that waypoint's
 * shortened route to the geometric optimum. Both maps pass a route and an optimum through the same
 * Answer, so they differ in how much work is shared and not in how a result is judged.
 */
#include "lab/heatmap/detour_map.h"

#include <memory>

#include "lab/comparison/editor_routes.h"
#include "lab/optima/geometric_optimum.h"

namespace {

// The scene has the goal, so FindNearest always finds one.
std::size_t Picked(const LabScene& scene, const HeatCell& cell) {
  // The click's y becomes the position's z; the middle coordinate is height and stays 0.
  return scene.IndexOf(*scene.graph.FindNearest(
      {static_cast<float>(cell.x), 0.0f, static_cast<float>(cell.y)}));
}

DetourCell Answer(std::size_t waypoint, std::size_t goal, const EditorRoutes& routes,
                  const GeometricPath& geometric) {
  // Lengths and counts are filled in even when the ratio will be missing, so a reader can still
  // see what was found.
  DetourCell c;
  c.waypoint = waypoint;
  const EditorRoute& shortened = routes.shortened;
  c.shortenedFound = shortened.found;
  c.shortenedLength = shortened.length;
  c.geometricFound = geometric.found;
  c.geometricLength = geometric.length;
  c.crossings = static_cast<std::uint32_t>(shortened.crossesObstacle.size());
  c.reversed = static_cast<std::uint32_t>(shortened.reversedJump.size());
  // The order decides which reason is given: picking the goal comes first, and the optimum's own
  // reason is used when a route exists to compare. Without a route, Quotient settles it.
  if (waypoint == goal) {
    c.detour.missing = kPicksGoalReason;
  } else if (shortened.found && !geometric.found) {
    c.detour.missing = "no geometric optimum: " + geometric.reason;
  } else {
    c.detour = Quotient({shortened.found, shortened.length, "shortened route"},
                        {geometric.found, geometric.length, "geometric optimum"});
  }
  return c;
}

}  // namespace

bool DetourCell::operator==(const DetourCell& o) const {
  // Doubles are compared exactly, with no tolerance, since the two maps are meant to agree to the
  // last bit.
  return waypoint == o.waypoint && shortenedFound == o.shortenedFound &&
         shortenedLength == o.shortenedLength && geometricFound == o.geometricFound &&
         geometricLength == o.geometricLength && detour.value == o.detour.value &&
         detour.missing == o.detour.missing && crossings == o.crossings &&
         reversed == o.reversed;
}

std::vector<DetourCell> DetourMap(const LabScene& scene, const HeatGrid& grid, std::size_t goal) {
  EditorRouteRunner runner(scene.graph, scene.obstacles);
  const GeometricOptimum geometric(scene.obstacles);
  // The goal is the same for all cells, so its visible corners are found once.
  const Sighting goalSighting = geometric.Sight(scene.At(goal)->position);
  // The answer of each picked waypoint, made when a cell first picks it.
  std::vector<std::unique_ptr<DetourCell>> answers(scene.Size());
  std::vector<DetourCell> cells;
  cells.reserve(grid.Count());
  for (std::size_t i = 0; i < grid.Count(); ++i) {
    const std::size_t w = Picked(scene, grid.Cell(i));
    std::unique_ptr<DetourCell>& answer = answers[w];
    // A null entry means no earlier cell picked this waypoint. If 10000 cells pick 40 different
    // waypoints, the searches below run 40 times and the other 9960 cells copy an answer.
    if (!answer) {
      const Sighting start = geometric.Sight(scene.At(w)->position);
      answer = std::make_unique<DetourCell>(
          Answer(w, goal, runner.Run(w, goal),
                 geometric.Path(start, geometric.FromStart(start), goalSighting)));
    }
    cells.push_back(*answer);
  }
  return cells;
}

std::vector<DetourCell> PlainDetourMap(const LabScene& scene, const HeatGrid& grid,
                                       std::size_t goal) {
  EditorRouteRunner runner(scene.graph, scene.obstacles);
  const ObstacleGeometry geometry(scene.obstacles);
  std::vector<DetourCell> cells;
  // The runner and the obstacle geometry are set up once, but both searches are repeated for each
  // cell, even when neighbours pick the same waypoint.
  for (std::size_t i = 0; i < grid.Count(); ++i) {
    const std::size_t w = Picked(scene, grid.Cell(i));
    cells.push_back(Answer(w, goal, runner.Run(w, goal),
                           PlainGeometricOptimum(geometry, scene.At(w)->position,
                                                 scene.At(goal)->position)));
  }
  return cells;
}
