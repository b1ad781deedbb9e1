/*
 * Walks greedily from the start, taking at each waypoint the untaken link whose target lies
 * nearest the goal, and backs up one step when none can be picked. Flags belong to link keys and
 * stay set on backing up, so each move forward uses up a key and the search ends. Shortening then
 * works in place on the steps left in routeList.
 */
#include "route/reference/reference_route_search.h"

#include <limits>
#include <map>
#include <vector>

namespace {

void AppendStep(RouteList& route, Waypoint* waypoint) {
  RouteStep* step = route.Create();
  step->waypoint = waypoint;
}

// The search on an ordered map from key to flag, as the visited set is described; keys is the
// order in which they were first looked up, the order the search's set iterates in.
bool SearchOnAnOrderedMap(RouteSearch& search, std::map<LinkKey, bool>& visited,
                          std::vector<LinkKey>& keys) {
  search.routeList.Clear();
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
      if (visited.find(key) == visited.end()) {
        visited[key] = false;
        keys.push_back(key);
      }
      if (visited[key]) continue;
      const double d = Distance(search.goalPosition, link->target->position);
      // The best is rounded to float but compared as double, so rounding decides ties: of two
      // links at 0.1 the later wins, as 0.1f lies above 0.1; at 0.5, exact in float, the first
      // stays.
      if (d < static_cast<double>(bestDistance)) {
        bestDistance = static_cast<float>(d);
        best = link.get();
      }
    }
    if (best != nullptr) {
      visited[MakeLinkKey(*best)] = true;
      AppendStep(search.routeList, best->target);
      current = best->target;
      continue;
    }
    auto& steps = search.routeList.items;
    steps.erase(steps.end() - 1);
    // Empty once the start itself is backed out of.
    if (steps.empty()) return false;
    current = steps.back()->waypoint;
  }
}

}  // namespace

bool ReferenceFindRoute(RouteSearch& search) {
  std::map<LinkKey, bool> visited;
  std::vector<LinkKey> keys;
  const bool found = SearchOnAnOrderedMap(search, visited, keys);
  // The search's own set holds the map's entries, added in the order of first lookup.
  search.visited.clear();
  for (const LinkKey key : keys) search.visited[key] = visited[key];
  return found;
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
        // The link must lead back from the later step to w; the last such j wins.
        if (link->target == w && j >= i + 2) {
          k = j;
          found = true;
        }
      }
    }
    if (found) {
      // Erasing downwards keeps lower positions valid: with i = 0 and k = 3 it removes 2, then 1,
      // and the step at 3 lands at 1.
      for (std::size_t p = k - 1; p >= i + 1; --p) {
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(p));
      }
    }
    i = i + 1;
  }
}
