/*
 * Runs the editor's search between two record indices and copies what it leaves behind into index
 * lists, lengths and flags. Both routes come out of the same route list, so Run copies it once
 * after the search and again after the shortening. Flag then goes back from the indices to the
 * graph's waypoints to test the steps. The search object is kept from one Run to the next, so
 * Search() shows the latest query alone.
 */
#include "lab/comparison/editor_routes.h"

#include <algorithm>
#include <chrono>

#include "lab/comparison/route_length.h"
#include "scene/truncate.h"

namespace {

void ReadRoute(const RouteList& list, bool found, EditorRoute& route,
               std::vector<const Waypoint*>& scratch) {
  route.found = found;
  scratch.clear();
  // The waypoint's id is stored as its record index and Flag looks it up in graph_.items, so ids
  // must match list positions.
  for (const auto& step : list.items) {
    scratch.push_back(step->waypoint);
    route.steps.push_back(static_cast<std::size_t>(step->waypoint->id));
  }
  route.length = RouteLength(scratch);
}

bool Links(const Waypoint& from, const Waypoint& to) {
  return std::any_of(from.links.items.begin(), from.links.items.end(),
                     [&](const auto& link) { return link->target == &to; });
}

}  // namespace

EditorRouteRunner::EditorRouteRunner(const WaypointGraph& graph, const ObstacleSet& obstacles)
    : graph_(graph) {
  sight_.Sync(obstacles);
}

void EditorRouteRunner::Flag(EditorRoute& route) {
  route.crossesObstacle.clear();
  route.reversedJump.clear();
  for (std::size_t i = 0; i + 1 < route.steps.size(); ++i) {
    const Waypoint& a = *graph_.items[route.steps[i]];
    const Waypoint& b = *graph_.items[route.steps[i + 1]];
    if (&a == &b) continue;  // start = goal
    if (sight_.Blocked(TruncateToInt32(a.position.x), TruncateToInt32(a.position.z),
                       TruncateToInt32(b.position.x), TruncateToInt32(b.position.z)))
      route.crossesObstacle.push_back(i);
    if (!Links(a, b)) route.reversedJump.push_back(i);
  }
}

EditorRoutes EditorRouteRunner::Run(std::size_t start, std::size_t goal,
                                     RouteSearchListener* listener) {
  using Clock = std::chrono::steady_clock;
  EditorRoutes r;
  search_.start = graph_.items[start].get();
  search_.goal = graph_.items[goal].get();
  std::vector<const Waypoint*> scratch;

  const auto t0 = Clock::now();
  const bool found = listener ? search_.FindRoute(*listener) : search_.FindRoute();
  const auto t1 = Clock::now();
  // This copy has to come before ShortenRoute, whose result is read from the same list. It falls
  // between t1 and t2, so the time leaves it out.
  ReadRoute(search_.routeList, found, r.greedy, scratch);
  const auto t2 = Clock::now();
  if (listener)
    search_.ShortenRoute(*listener);
  else
    search_.ShortenRoute();
  const auto t3 = Clock::now();
  ReadRoute(search_.routeList, found, r.shortened, scratch);
  r.microseconds = std::chrono::duration<double, std::micro>((t1 - t0) + (t3 - t2)).count();

  r.visited = search_.visited.size();
  // With 5 entries true and 4 steps in the greedy route, the back-ups below come to 1 + 5 - 4 = 2.
  r.taken = static_cast<std::size_t>(std::count_if(
      search_.visited.begin(), search_.visited.end(), [](const auto& e) { return e.second; }));
  // The start step, then one per forward step, less one per back-up (start = goal: two steps
  // and no search).
  if (start != goal) r.backups = 1 + r.taken - r.greedy.steps.size();
  Flag(r.greedy);
  Flag(r.shortened);
  return r;
}
