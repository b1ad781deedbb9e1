#pragma once

#include <cstdint>

#include "scene/link.h"
#include "scene/waypoint.h"

// Names a link in the search's visited set: the target waypoint's id in the high 32 bits, the
// link's own id in the low 32 bits. Links of different targets never share a key; links with
// the same target and the same id (from different waypoints) do.
using LinkKey = std::int64_t;

// The key of link, its target's id read through target (which must be set).
inline LinkKey MakeLinkKey(const Link& link) {
  const std::uint64_t high = static_cast<std::uint32_t>(link.target->id);
  const std::uint64_t low = static_cast<std::uint32_t>(link.id);
  return static_cast<LinkKey>((high << 32) | low);
}
