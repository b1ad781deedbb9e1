#pragma once

#include <cstdint>

// One obstacle as the obstacle file stores it: both ends, cut to whole numbers.
struct ObstacleRecord {
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;

  bool operator==(const ObstacleRecord&) const = default;
};
