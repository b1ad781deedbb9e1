#pragma once

#include <cstdint>
#include <vector>

#include "files/link_record.h"
#include "scene/vec3.h"

// One waypoint as the graph file stores it, with its outgoing links in order.
struct WaypointRecord {
  // The waypoint's id when the file was written; links name their targets by it.
  std::int32_t fileId = 0;
  Vec3 position{0.0f, 0.0f, 0.0f};
  std::vector<LinkRecord> links;
};
