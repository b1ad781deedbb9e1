#pragma once

#include <cstdint>

struct Waypoint;

// A directed edge from the waypoint whose links hold it to target.
struct Link {
  std::int32_t id = 0;
  // Always target's id between operations.
  std::int32_t targetId = 0;
  // Not owned; a waypoint of the same graph.
  Waypoint* target = nullptr;
  // Distance between the two positions, rounded to float.
  float cost = 0.0f;
};
