#pragma once

#include <cstdint>
#include <vector>

// What the waypoint graph last computed about one waypoint's sight, kept with the waypoint so
// a rebuild can reuse it. It is not part of the scene record: a new waypoint (from AddWaypoint
// or from Create, as the graph file reader makes them) starts without it, and every entry is
// checked against the live scene before it is used.
struct SightMemo {
  // Names this waypoint at its current truncated position; 0 until a graph first looks at it.
  // Serials are unique in the process and never reused, so a serial seen again stands for the
  // same waypoint at the same truncated position.
  std::uint64_t serial = 0;
  // The truncated position the serial was given for.
  std::int32_t x = 0;
  std::int32_t z = 0;
  // The obstacle state (an epoch of the graph's index) and the own serial that `seen` was
  // computed against; 0 when there is nothing to reuse.
  std::uint64_t epoch = 0;
  std::uint64_t owner = 0;
  // One entry per other waypoint tested at the last rebuild, in the graph's order: that
  // waypoint's serial, with kSightVisible set when it was visible from this one.
  std::vector<std::uint64_t> seen;
};

inline constexpr std::uint64_t kSightVisible = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kSightSerialMask = kSightVisible - 1;

// A fresh value from the process-wide counter behind serials and epochs; never 0.
std::uint64_t NewSightSerial();
