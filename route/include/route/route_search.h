#pragma once

#include <memory>

#include "route/link_key.h"
#include "route/route_list.h"
#include "route/route_search_listener.h"
#include "route/visited_set.h"
#include "scene/vec3.h"
#include "scene/waypoint.h"

// The current route between the chosen start and goal, and the links its last search looked at.
class RouteSearch {
 public:
  // Links the last search examined (false) or took, or that share a key with one taken (true).
  VisitedSet visited;
  // The goal's position when the last search with distinct start and goal began.
  Vec3 goalPosition{0.0f, 0.0f, 0.0f};
  // Not owned; null until the editor picks them.
  Waypoint* start = nullptr;
  Waypoint* goal = nullptr;
  // The route, start first; destroyed before visited.
  RouteList routeList;

  RouteSearch();
  ~RouteSearch();
  RouteSearch(const RouteSearch&) = delete;
  RouteSearch& operator=(const RouteSearch&) = delete;

  // Empties the route and visited, then searches greedily from start towards goal, backing up
  // at dead ends. True when the route now leads from start to goal; false (and an empty route)
  // when either is null or the goal cannot be reached.
  bool FindRoute();
  // The same search, reporting every link it looks at, every step and every back-up to
  // listener as it goes.
  bool FindRoute(RouteSearchListener& listener);
  // Destroys every step; the list's nextId keeps counting.
  void ClearRoute();
  // Removes every entry of visited.
  void ClearVisited();
  // From each step, jumps to the farthest later step (two or more places on) whose waypoint has
  // a link back to it, destroying the steps in between. Start and goal always stay.
  void ShortenRoute();
  // The same shortening, reporting each jump to listener.
  void ShortenRoute(RouteSearchListener& listener);

 private:
  // The search and the shortening, with each report made through Report: one that does
  // nothing for the shortening without a listener, so it compiles to the plain shortening.
  // The search with a listener scans every link of the current waypoint, as it reports each.
  template <typename Report>
  bool Search(Report& report);
  template <typename Report>
  void Shorten(Report& report);
  // The search without a listener: the same route and visited set, but a waypoint scanned
  // again has its links in the order it picks them, and only moves past the taken ones.
  bool SearchQuickly();

  // What the quick search keeps between the scans of one search, and its memory between
  // searches; made by the first search.
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};
