/*
 * Searches depth first: the untaken link whose target lies nearest the goal is followed, and a
 * waypoint with none left is backed out of. Each link key is taken at most once, so cycles cannot
 * keep the search running. The shortening works on the steps the search leaves in routeList.
 */
#include "route/reference/reference_route_search.h"

#include <limits>

namespace {

void AppendStep(RouteList& route, Waypoint* waypoint) {
  RouteStep* step = route.Create();
  step->waypoint = waypoint;
}

}  // namespace

bool ReferenceFindRoute(RouteSearch& search) {
  search.routeList.Clear();
  search.visited.clear();
  if (search.goal == nullptr) return false;
  if (search.start == nullptr) return false;
  if (search.start == search.goal) {
    AppendStep(search.routeList, search.start);
    AppendStep(search.routeList, search.goal);
    return true;
  }
  search.goalPosition = search.goal->position;
  AppendStep(search.routeList, search.start);
  Waypoint* current = search.start;
  for (;;) {
    if (current == search.goal) return true;
    float bestDistance = std::numeric_limits<float>::max();
    Link* best = nullptr;
    for (const auto& link : current->links.items) {
      const LinkKey key = MakeLinkKey(*link);
      if (search.visited.find(key) == search.visited.end()) search.visited[key] = false;
      if (search.visited[key]) continue;
      const double d = Distance(search.goalPosition, link->target->position);
      if (d < static_cast<double>(bestDistance)) {
        // Rounding decides ties: for two targets both at 0.1 the kept float lies just above 0.1,
        // so the second wins; at 0.5, which is exact, the first stays.
        bestDistance = static_cast<float>(d);
        best = link.get();
      }
    }
    if (best != nullptr) {
      search.visited[MakeLinkKey(*best)] = true;
      AppendStep(search.routeList, best->target);
      current = best->target;
      continue;
    }
    auto& steps = search.routeList.items;
    // The link that led here stays marked in visited, so the search won't re-enter by it.
    steps.erase(steps.end() - 1);
    if (steps.empty()) return false;
    current = steps.back()->waypoint;
  }
}

void ReferenceShortenRoute(RouteSearch& search) {
  auto& steps = search.routeList.items;
  if (steps.size() < 3) return;
  std::size_t i = 0;
  while (i < steps.size() - 1) {
    const Waypoint* w = steps[i]->waypoint;
    bool found = false;
    std::size_t k = 0;
    for (std::size_t j = i + 1; j <= steps.size() - 1; ++j) {
      for (const auto& link : steps[j]->waypoint->links.items) {
        // The later step must link back to w; a larger j overwrites k, so the farthest wins.
        if (link->target == w && j >= i + 2) {
          k = j;
          found = true;
        }
      }
    }
    if (found) {
      // With i = 0 and k = 3, positions 2 and 1 go and step 3 lands at 1.
      for (std::size_t p = k - 1; p >= i + 1; --p) {
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(p));
      }
    }
    i = i + 1;
  }
}
