#pragma once

#include <cstdint>

// One link as the graph file stores it.
struct LinkRecord {
  // The file id of the waypoint record the link leads to.
  std::int32_t targetFileId = 0;
  float cost = 0.0f;
};
