#pragma once

#include <cstddef>

#include "scene/waypoint.h"

// What a route search and a route shortening report while they run, in the order they do it.
// Links are named by their waypoint and their place in its link list. A search that no one
// listens to is compiled without any of these calls.
class RouteSearchListener {
 public:
  virtual ~RouteSearchListener() = default;

  // The search compares the target of link `link` of `from` (not taken yet): `to`, at
  // `distance` from the goal (the value it compares with the best so far).
  virtual void Look(const Waypoint& from, std::size_t link, const Waypoint& to,
                    double distance) = 0;
  // The search takes link `link` of `from`, the nearest of the targets it looked at, and steps
  // on to `to`.
  virtual void Forward(const Waypoint& from, std::size_t link, const Waypoint& to,
                       double distance) = 0;
  // Every link of `from` is taken: its step is removed and the search stands on `to` again;
  // null when `from` was the start and the route is empty.
  virtual void Back(const Waypoint& from, const Waypoint* to) = 0;
  // The route leads from the start to the goal.
  virtual void Goal(const Waypoint& goal) = 0;
  // No route: the route is empty (or the start or the goal is missing).
  virtual void GiveUp() = 0;
  // The shortening jumps from the step at position `from` to the one at `to` (positions in the
  // route as the search left it), dropping the steps between.
  virtual void Shortcut(std::size_t from, std::size_t to) = 0;
};
