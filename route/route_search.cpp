#include "route/route_search.h"

#include <limits>

namespace {

void AppendStep(RouteList& route, Waypoint* waypoint) {
  RouteStep* step = route.Create();
  step->waypoint = waypoint;
}

}  // namespace

void RouteSearch::ClearRoute() { routeList.Clear(); }

void RouteSearch::ClearVisited() { visited.clear(); }

bool RouteSearch::FindRoute() {
  ClearRoute();
  ClearVisited();
  if (goal == nullptr) return false;
  if (start == nullptr) return false;
  if (start == goal) {
    AppendStep(routeList, start);
    AppendStep(routeList, goal);
    return true;
  }

  goalPosition = goal->position;
  AppendStep(routeList, start);
  Waypoint* current = start;
  while (current != goal) {
    // The best distance is kept as float and each candidate's double distance compared with
    // it; that decides which of several equally near targets wins.
    float best = std::numeric_limits<float>::max();
    Link* bestLink = nullptr;
    for (const auto& link : current->links.items) {
      const auto [entry, inserted] = visited.try_emplace(MakeLinkKey(*link), false);
      if (entry->second) continue;
      const double d = Distance(goalPosition, link->target->position);
      if (d < static_cast<double>(best)) {
        best = static_cast<float>(d);
        bestLink = link.get();
      }
    }

    if (bestLink != nullptr) {
      visited[MakeLinkKey(*bestLink)] = true;
      AppendStep(routeList, bestLink->target);
      current = bestLink->target;
      continue;
    }

    // Dead end: every link here is taken. Step back.
    routeList.items.pop_back();
    if (routeList.items.empty()) return false;
    current = routeList.items.back()->waypoint;
  }
  return true;
}
