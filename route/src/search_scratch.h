#pragma once
// What a RouteSearch keeps between the scans of one quick search, and between searches and
// shortenings (the memory of its tables).

#include <cstdint>
#include <vector>

#include "address_table.h"
#include "route/route_search.h"

// The quick search's state. Every scan of a waypoint picks, among its links not taken yet, the
// one the plain scan would pick: it keeps the best distance as float and replaces the choice
// whenever a double distance compares below it. So the pick is always a link whose distance
// rounds to the smallest float F there is; among those, the last in list order whose distance
// lies below F (rounding raised it), or else the first. That is the least link in one fixed
// order, whatever is taken: by F, then the links below their F from the last to the first,
// then the others from the first to the last. A distance that is not below the largest float
// (NaN, infinite or huge) is never picked. The first scan of a waypoint finds the least link
// in its list; a later scan sorts the links left in that order once, and from then on moves a
// cursor past the links taken meanwhile (a link, once taken, stays taken).
//
// The waypoints the search steps on are numbered as it first steps on them, and the route is
// kept as those numbers with the ids its steps get; the steps themselves are made once, for the
// route found.
struct RouteSearch::Scratch {
  static constexpr std::uint32_t kUnscanned = ~std::uint32_t{0};

  // A waypoint met: once scanned, its links' places in the fixed order, their keys' entries in
  // visited and their targets are orders, entries and targets[first + place], for the
  // places 0 .. count - 1 of its list. A later scan sorts its orders in place, leaving those
  // it may still pick: orders[first .. first + left), of which those before cursor are taken.
  struct Met {
    Waypoint* waypoint;
    std::uint32_t first;
    std::uint32_t count;
    std::uint32_t left;
    std::uint32_t cursor;
    bool sorted;
  };
  // A step of the route: the waypoint's number and the step's id.
  struct Step {
    std::uint32_t waypoint;
    std::int32_t id;
  };

  std::vector<std::uint64_t> orders;
  std::vector<std::uint32_t> entries;
  std::vector<Waypoint*> targets;
  // The keys of the links of the waypoint being scanned first.
  std::vector<LinkKey> keys;
  std::vector<Met> met;
  // The number of every waypoint met.
  AddressTable<std::uint32_t> numbers;
  std::vector<Step> route;

  // The shortening's tables: for every link target, the last position whose waypoint links to
  // it; and the waypoints whose links were read.
  AddressTable<std::size_t> lastLinking;
  AddressTable<bool> seen;

  void Begin() {
    orders.clear();
    entries.clear();
    targets.clear();
    met.clear();
    route.clear();
    numbers.Clear();
  }

  // The number of w, given now when w is met for the first time.
  std::uint32_t Number(Waypoint* w) {
    const auto [number, added] = numbers.Insert(w, static_cast<std::uint32_t>(met.size()));
    if (added) met.push_back({w, kUnscanned, 0, 0, 0, false});
    return *number;
  }
};
