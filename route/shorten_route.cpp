#include "route/route_search.h"

void RouteSearch::ShortenRoute() {
  auto& steps = routeList.items;
  if (steps.size() < 3) return;
  // The length is read afresh for every i: the route shrinks as steps are removed.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const Waypoint* w = steps[i]->waypoint;
    std::size_t k = 0;
    for (std::size_t j = i + 2; j < steps.size(); ++j) {
      for (const auto& link : steps[j]->waypoint->links.items) {
        if (link->target == w) k = j;
      }
    }
    if (k == 0) continue;
    // Removed one by one from k - 1 down to i + 1; the step at k moves to i + 1.
    for (std::size_t p = k - 1; p > i; --p) {
      steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(p));
    }
  }
}
