#include <utility>
#include <vector>

#include "route/route_search.h"
#include "search_report.h"
#include "search_scratch.h"

namespace {

// Routes up to this many steps are shortened by scanning the later steps' links from every
// position; longer ones through an index of the whole route.
constexpr std::size_t kScannedRouteLength = 32;

// The steps before i + 1 have dropped `dropped` steps, so position i was i + dropped.
template <typename Report>
void ShortenByScanning(std::vector<RouteList::Owner>& steps, Report& report) {
  std::size_t dropped = 0;
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const Waypoint* w = steps[i]->waypoint;
    std::size_t k = 0;
    for (std::size_t j = i + 2; j < steps.size(); ++j) {
      for (const auto& link : steps[j]->waypoint->links.items) {
        if (link->target == w) k = j;
      }
    }
    if (k == 0) continue;
    report.Shortcut(i + dropped, k + dropped);
    dropped += k - i - 1;
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(i + 1),
                steps.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

}  // namespace

// From each position i the route jumps to the farthest later position (i + 2 or beyond) whose
// waypoint links back to the waypoint at i, dropping the steps between. Once the steps after
// i + 1 are reached they are untouched, so they are always a tail of the route as it was: the
// farthest position that links back to a waypoint is found once for the whole route, and the
// pass keeps or drops each step once.
template <typename Report>
void RouteSearch::Shorten(Report& report) {
  auto& steps = routeList.items;
  const std::size_t n = steps.size();
  if (n < 3) return;
  if (n <= kScannedRouteLength) {
    ShortenByScanning(steps, report);
    return;
  }

  // For every link target, the last position whose waypoint links to it. A waypoint that
  // stands at several positions counts at its last one.
  if (!scratch_) scratch_ = std::make_unique<Scratch>();
  AddressTable<std::size_t>& lastLinking = scratch_->lastLinking;
  AddressTable<bool>& seen = scratch_->seen;
  lastLinking.Clear();
  seen.Clear();
  for (std::size_t p = n; p-- > 0;) {
    const Waypoint* w = steps[p]->waypoint;
    if (!seen.Insert(w, true).second) continue;
    for (const auto& link : w->links.items) lastLinking.Insert(link->target, p);
  }

  // The route is kept followed by steps[next ...], which are still as they were.
  std::vector<RouteList::Owner> kept;
  kept.reserve(n);
  kept.push_back(std::move(steps[0]));
  std::size_t next = 1;
  while (next < n) {
    // kept.back() stands at position i (next - 1 of the route as it was); steps[next] at
    // i + 1, steps[next + 1] at i + 2.
    const std::size_t* const found = lastLinking.Find(kept.back()->waypoint);
    if (found != nullptr && *found >= next + 1) {
      report.Shortcut(next - 1, *found);
      for (std::size_t p = next; p < *found; ++p) steps[p].reset();
      next = *found;
    }
    kept.push_back(std::move(steps[next]));
    ++next;
  }
  steps = std::move(kept);
}

void RouteSearch::ShortenRoute() {
  route_report::Silent silent;
  Shorten(silent);
}

void RouteSearch::ShortenRoute(RouteSearchListener& listener) {
  route_report::Reporting reporting{listener};
  Shorten(reporting);
}
