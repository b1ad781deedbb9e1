#pragma once

#include <cstdint>

struct Waypoint;

// A directed edge from the waypoint whose links hold it to target. Packed to 4-byte alignment,
// so that a link takes the bytes of its fields and no padding (20 with 8-byte pointers, not 24):
// renewing, reading and destroying a million links moves a sixth fewer bytes. The fields are
// read and written as members (the compiler then handles target's alignment); none is ever
// bound to a reference or pointer.
struct __attribute__((packed, aligned(4))) Link {
  std::int32_t id = 0;
  // Always target's id between operations.
  std::int32_t targetId = 0;
  // Not owned; a waypoint of the same graph.
  Waypoint* target = nullptr;
  // Distance between the two positions, rounded to float.
  float cost = 0.0f;
};

static_assert(sizeof(Link) == 3 * sizeof(std::int32_t) + sizeof(Waypoint*) && alignof(Link) == 4);
