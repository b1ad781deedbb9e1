#pragma once

#include <cstdint>

#include "scene/link_list.h"
#include "scene/sight_memo.h"
#include "scene/vec3.h"

// A node of the waypoint graph; owns its outgoing links.
struct Waypoint {
  std::int32_t id = 0;
  Vec3 position{0.0f, 0.0f, 0.0f};
  LinkList links;
  // The graph's memo of this waypoint's last rebuild; not part of the record (never saved,
  // never compared), empty in a new waypoint.
  SightMemo sightMemo;
};
