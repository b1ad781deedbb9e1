#include "route/route_search.h"

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "search_report.h"

namespace {

void AppendStep(RouteList& route, Waypoint* waypoint) {
  RouteStep* step = route.Create();
  step->waypoint = waypoint;
}

}  // namespace

void RouteSearch::ClearRoute() { routeList.Clear(); }

void RouteSearch::ClearVisited() { visited.clear(); }

template <typename Report>
bool RouteSearch::Search(Report& report) {
  ClearRoute();
  ClearVisited();
  if (goal == nullptr || start == nullptr) {
    report.GiveUp();
    return false;
  }
  if (start == goal) {
    AppendStep(routeList, start);
    AppendStep(routeList, goal);
    report.Goal(*goal);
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
    // it; that decides which of several equally near targets wins. The chosen link's place
    // and distance are kept for the report alone.
    float best = std::numeric_limits<float>::max();
    bool* bestEntry = nullptr;
    Waypoint* bestTarget = nullptr;
    std::size_t bestLink = 0;
    double bestDistance = 0.0;
    const auto consider = [&](bool& entry, double d, Waypoint* target, auto place) {
      if constexpr (Report::kListening) report.Look(*current, place(), *target, d);
      if (d < static_cast<double>(best)) {
        best = static_cast<float>(d);
        bestEntry = &entry;
        bestTarget = target;
        if constexpr (Report::kListening) {
          bestLink = place();
          bestDistance = d;
        }
      }
    };
    auto [known, firstScan] = scanned.try_emplace(current);
    // A link's place is worked out only for a report (the loops are those of the plain search).
    if (firstScan) {
      const auto& links = current->links.items;
      for (const auto& link : links) {
        bool& entry = visited.try_emplace(MakeLinkKey(*link), false).first->second;
        if (entry) continue;
        consider(entry, Distance(goalPosition, link->target->position), link->target,
                 [&] { return static_cast<std::size_t>(&link - links.data()); });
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
      // The candidates stand in the order of the links.
      for (const Candidate& c : again.candidates) {
        if (!*c.taken)
          consider(*c.taken, c.distance, c.target,
                   [&] { return static_cast<std::size_t>(&c - again.candidates.data()); });
      }
    }

    if (bestEntry != nullptr) {
      *bestEntry = true;
      AppendStep(routeList, bestTarget);
      report.Forward(*current, bestLink, *bestTarget, bestDistance);
      current = bestTarget;
      continue;
    }

    // Dead end: every link here is taken. Step back.
    const Waypoint* deadEnd = current;
    routeList.items.pop_back();
    if (routeList.items.empty()) {
      report.Back(*deadEnd, nullptr);
      report.GiveUp();
      return false;
    }
    current = routeList.items.back()->waypoint;
    report.Back(*deadEnd, current);
  }
  report.Goal(*goal);
  return true;
}

bool RouteSearch::FindRoute() {
  route_report::Silent silent;
  return Search(silent);
}

bool RouteSearch::FindRoute(RouteSearchListener& listener) {
  route_report::Reporting reporting{listener};
  return Search(reporting);
}
