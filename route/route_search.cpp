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
  // A waypoint's links are looked up the first time it is current: each distinct key gets an
  // entry in visited and a dense index, and the targets' distances are kept, so the scans after
  // a back-up read a small flag table instead of the map. visited is kept in step.
  struct Candidate {
    std::uint32_t key;  // dense index of the link's key
    double distance;
    Waypoint* target;
  };
  std::unordered_map<const Waypoint*, std::vector<Candidate>> scanned;
  std::unordered_map<LinkKey, std::uint32_t> keyIndex;
  std::vector<std::uint8_t> taken;
  std::vector<bool*> entries;
  Waypoint* current = start;
  while (current != goal) {
    auto [known, first] = scanned.try_emplace(current);
    std::vector<Candidate>& candidates = known->second;
    if (first) {
      candidates.reserve(current->links.items.size());
      for (const auto& link : current->links.items) {
        const LinkKey key = MakeLinkKey(*link);
        const auto [indexed, fresh] =
            keyIndex.try_emplace(key, static_cast<std::uint32_t>(taken.size()));
        if (fresh) {
          bool& entry = visited.try_emplace(key, false).first->second;
          taken.push_back(entry ? 1 : 0);
          entries.push_back(&entry);
        }
        candidates.push_back(
            {indexed->second, Distance(goalPosition, link->target->position), link->target});
      }
    }
    // The best distance is kept as float and each candidate's double distance compared with
    // it; that decides which of several equally near targets wins.
    float best = std::numeric_limits<float>::max();
    const Candidate* chosen = nullptr;
    for (const Candidate& c : candidates) {
      if (taken[c.key]) continue;
      if (c.distance < static_cast<double>(best)) {
        best = static_cast<float>(c.distance);
        chosen = &c;
      }
    }

    if (chosen != nullptr) {
      taken[chosen->key] = 1;
      *entries[chosen->key] = true;
      AppendStep(routeList, chosen->target);
      current = chosen->target;
      continue;
    }

    // Dead end: every link here is taken. Step back.
    routeList.items.pop_back();
    if (routeList.items.empty()) return false;
    current = routeList.items.back()->waypoint;
  }
  return true;
}
