#include "route/route_search.h"

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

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
  // A long search makes the same waypoints current again and again (after back-ups, or
  // entered again by other links). The second scan of a waypoint keeps each of its links'
  // entries in visited (entries of an ordered map stay where they are) with the target's
  // distance, and its later scans read those; a short search scans each waypoint once.
  struct Candidate {
    bool* taken;
    double distance;
    Waypoint* target;
  };
  struct Scanned {
    bool kept = false;
    std::vector<Candidate> candidates;
  };
  std::unordered_map<const Waypoint*, Scanned> scanned;
  Waypoint* current = start;
  while (current != goal) {
    // The best distance is kept as float and each candidate's double distance compared with
    // it; that decides which of several equally near targets wins.
    float best = std::numeric_limits<float>::max();
    bool* bestEntry = nullptr;
    Waypoint* bestTarget = nullptr;
    const auto consider = [&](bool& entry, double d, Waypoint* target) {
      if (d < static_cast<double>(best)) {
        best = static_cast<float>(d);
        bestEntry = &entry;
        bestTarget = target;
      }
    };
    auto [known, firstScan] = scanned.try_emplace(current);
    if (firstScan) {
      for (const auto& link : current->links.items) {
        bool& entry = visited.try_emplace(MakeLinkKey(*link), false).first->second;
        if (entry) continue;
        consider(entry, Distance(goalPosition, link->target->position), link->target);
      }
    } else {
      Scanned& again = known->second;
      if (!again.kept) {
        again.kept = true;
        again.candidates.reserve(current->links.items.size());
        for (const auto& link : current->links.items) {
          bool& entry = visited.try_emplace(MakeLinkKey(*link), false).first->second;
          again.candidates.push_back(
              {&entry, Distance(goalPosition, link->target->position), link->target});
        }
      }
      for (const Candidate& c : again.candidates) {
        if (!*c.taken) consider(*c.taken, c.distance, c.target);
      }
    }

    if (bestEntry != nullptr) {
      *bestEntry = true;
      AppendStep(routeList, bestTarget);
      current = bestTarget;
      continue;
    }

    // Dead end: every link here is taken. Step back.
    routeList.items.pop_back();
    if (routeList.items.empty()) return false;
    current = routeList.items.back()->waypoint;
  }
  return true;
}
