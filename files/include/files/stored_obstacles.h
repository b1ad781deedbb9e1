#pragma once

#include <cstdint>
#include <vector>

#include "files/obstacle_record.h"

// An obstacle file's content exactly: its records and its count as stored.
struct StoredObstacles {
  std::int32_t count = 0;  // the number of records, or a stored count of 0 or below
  std::vector<ObstacleRecord> records;
};
