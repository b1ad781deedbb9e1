#pragma once
// The routes as the editor finds them: its own RouteSearch, FindRoute then ShortenRoute, on a
// lab scene, with the search's figures read from what it leaves behind.

#include <cstddef>
#include <vector>

#include "route/route_search.h"
#include "scene/obstacle_set.h"
#include "scene/sight_index.h"
#include "scene/waypoint_graph.h"

struct EditorRoute {
  bool found = false;
  // Record indices of the waypoints, start first.
  std::vector<std::size_t> steps;
  double length = 0.0;
  // Steps i (from steps[i] to steps[i + 1]) that the editor's own sight test says an obstacle
  // blocks: links through walls, from obstacles drawn after the links or from a loaded file.
  std::vector<std::size_t> crossesObstacle;
  // Steps i whose waypoint has no link to the next step's, so that only the link back exists
  // (the shortening accepts a link in either direction).
  std::vector<std::size_t> reversedJump;
};

struct EditorRoutes {
  EditorRoute greedy;
  EditorRoute shortened;
  // The visited set's entries after the search, how many are true (taken), and the back-ups.
  // Every forward step turns one entry from false to true, so forward steps = taken; the route
  // keeps the start and the forward steps less the back-ups.
  std::size_t visited = 0;
  std::size_t taken = 0;
  std::size_t backups = 0;
  // Microseconds of FindRoute plus ShortenRoute.
  double microseconds = 0.0;
};

// What one thread needs to run the editor's search on a scene it does not change: a search of
// its own and the editor's sight test over the scene's obstacles.
class EditorRouteRunner {
 public:
  EditorRouteRunner(const WaypointGraph& graph, const ObstacleSet& obstacles);

  // With a listener, the search and the shortening report to it as they run (and the time
  // includes its work).
  EditorRoutes Run(std::size_t start, std::size_t goal, RouteSearchListener* listener = nullptr);

  // Fills the route's flags from its steps.
  void Flag(EditorRoute& route);

  // The search as the last Run left it (its visited set and route).
  const RouteSearch& Search() const { return search_; }

 private:
  const WaypointGraph& graph_;
  RouteSearch search_;
  SightIndex sight_;
};
