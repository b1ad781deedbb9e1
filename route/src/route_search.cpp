#include "route/route_search.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "scene/bit_cast.h"
#include "search_report.h"
#include "search_scratch.h"

namespace {

void AppendStep(RouteList& route, Waypoint* waypoint) {
  RouteStep* step = route.Create();
  step->waypoint = waypoint;
}

}  // namespace

namespace {

constexpr std::uint64_t kNotPicked = ~std::uint64_t{0};

// The link at `place` of its list, at distance d from the goal, in the fixed order; kNotPicked
// for a distance that is never picked.
std::uint64_t PickOrder(double d, std::uint32_t place) {
  if (!(d < static_cast<double>(std::numeric_limits<float>::max()))) return kNotPicked;
  const float f = static_cast<float>(d);
  const std::uint64_t high = std::uint64_t{BitCast<std::uint32_t>(f)} << 32;
  // Distances are never negative, so the bits of f ascend with f.
  return d < static_cast<double>(f) ? high | (0x7FFFFFFFu - place) : high | 0x80000000u | place;
}

// The place in its list of the link with this order.
std::uint32_t PlaceOf(std::uint64_t order) {
  const auto low = static_cast<std::uint32_t>(order);
  return (low & 0x80000000u) != 0 ? low & 0x7FFFFFFFu : 0x7FFFFFFFu - low;
}

// The id after `id`, as a list's counter moves on (wrapping after 2^31 elements).
std::int32_t NextId(std::int32_t id) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(id) + 1u);
}

}  // namespace

RouteSearch::RouteSearch() = default;

RouteSearch::~RouteSearch() = default;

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
  // entries in visited (entries stay where they are) with the target's distance, and its later
  // scans read those; a short search scans each waypoint once.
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

bool RouteSearch::SearchQuickly() {
  ClearRoute();
  ClearVisited();
  if (goal == nullptr || start == nullptr) return false;
  if (start == goal) {
    AppendStep(routeList, start);
    AppendStep(routeList, goal);
    return true;
  }
  if (!scratch_) scratch_ = std::make_unique<Scratch>();
  Scratch& x = *scratch_;
  x.Begin();

  goalPosition = goal->position;
  std::int32_t nextId = routeList.nextId;
  x.route.push_back({x.Number(start), nextId});
  nextId = NextId(nextId);
  const std::uint32_t goalNumber = x.Number(goal);
  std::uint32_t current = x.route.back().waypoint;
  bool found = true;
  while (current != goalNumber) {
    constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t chosen = kNone;
    if (x.met[current].first == Scratch::kUnscanned) {
      // The first scan: every link's key gets its entry, in list order, as the plain scan
      // looks them up. The lookups miss the caches of a large set: every key's slot is asked
      // for before the first lookup.
      const auto& links = x.met[current].waypoint->links.items;
      const std::size_t n = links.size();
      const std::size_t first = x.orders.size();
      visited.Reserve(n);
      x.keys.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        x.keys[i] = MakeLinkKey(*links[i]);
        visited.Prefetch(x.keys[i]);
      }
      x.orders.resize(first + n);
      x.entries.resize(first + n);
      x.targets.resize(first + n);
      std::uint64_t best = kNotPicked;
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t entry = visited.Add(x.keys[i]);
        Waypoint* const target = links[i]->target;
        const std::uint64_t order =
            PickOrder(Distance(goalPosition, target->position), static_cast<std::uint32_t>(i));
        x.orders[first + i] = order;
        x.entries[first + i] = static_cast<std::uint32_t>(entry);
        x.targets[first + i] = target;
        if (order < best && !visited.Flag(entry)) {
          best = order;
          chosen = first + i;
        }
      }
      Scratch::Met& m = x.met[current];
      m.first = static_cast<std::uint32_t>(first);
      m.count = static_cast<std::uint32_t>(n);
    } else {
      Scratch::Met& m = x.met[current];
      std::uint64_t* const o = x.orders.data() + m.first;
      const std::uint32_t* const entry = x.entries.data() + m.first;
      if (!m.sorted) {
        // The links it may still pick, in the fixed order.
        std::uint64_t* const left = std::remove_if(o, o + m.count, [&](std::uint64_t order) {
          return order == kNotPicked || visited.Flag(entry[PlaceOf(order)]);
        });
        std::sort(o, left);
        m.left = static_cast<std::uint32_t>(left - o);
        m.sorted = true;
      }
      while (m.cursor < m.left && visited.Flag(entry[PlaceOf(o[m.cursor])])) ++m.cursor;
      if (m.cursor < m.left) chosen = m.first + PlaceOf(o[m.cursor]);
    }

    if (chosen != kNone) {
      visited.Flag(x.entries[chosen]) = true;
      current = x.Number(x.targets[chosen]);
      x.route.push_back({current, nextId});
      nextId = NextId(nextId);
      continue;
    }

    // Dead end: every link here is taken. Step back.
    x.route.pop_back();
    if (x.route.empty()) {
      found = false;
      break;
    }
    current = x.route.back().waypoint;
  }

  // The steps of the route, with the ids they were made with.
  routeList.items.reserve(x.route.size());
  for (const Scratch::Step& step : x.route) {
    routeList.nextId = step.id;
    AppendStep(routeList, x.met[step.waypoint].waypoint);
  }
  routeList.nextId = nextId;
  return found;
}

bool RouteSearch::FindRoute() { return SearchQuickly(); }

bool RouteSearch::FindRoute(RouteSearchListener& listener) {
  route_report::Reporting reporting{listener};
  return Search(reporting);
}
