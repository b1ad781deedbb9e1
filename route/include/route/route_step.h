#pragma once

#include <cstdint>

struct Waypoint;

// One step of a route: the waypoint it stands on.
struct RouteStep {
  std::int32_t id = 0;
  // Not owned; a waypoint of the graph the route was searched in.
  Waypoint* waypoint = nullptr;
};
