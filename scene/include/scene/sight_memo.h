#pragma once

#include <cstdint>
#include <vector>

#include "scene/vec3.h"

// What the waypoint graph last computed about one waypoint's sight, kept with the waypoint so
// a rebuild can reuse it. It is not part of the scene record: a new waypoint (from AddWaypoint
// or from Create, as the graph file reader makes them) starts without it, and a graph uses it
// only after checking it against the live scene.
struct SightMemo {
  // Names this waypoint at its current position; 0 until a graph first looks at it. Serials
  // are unique in the process and never reused, so a serial seen again stands for the same
  // waypoint at the same position (bit for bit).
  std::uint64_t serial = 0;
  // The position the serial was given for, and its truncated x and z as the crossing test
  // takes them.
  Vec3 position{0.0f, 0.0f, 0.0f};
  std::int32_t x = 0;
  std::int32_t z = 0;

  // What the last rebuild found, and what it was computed against: the obstacle state (an
  // epoch of the graph's obstacle index), this waypoint's own serial, and the graph's roster
  // (see WaypointGraph), of which it tested the entries below `tested`. 0 when there is
  // nothing to reuse.
  std::uint64_t epoch = 0;
  std::uint64_t owner = 0;
  std::uint64_t roster = 0;
  std::uint32_t tested = 0;
  // The roster entries that were visible, ascending, with the link cost to each.
  std::vector<std::uint32_t> visible;
  std::vector<float> costs;
};

// A fresh value from the process-wide counter behind serials, epochs and rosters; never 0.
std::uint64_t NewSightSerial();
