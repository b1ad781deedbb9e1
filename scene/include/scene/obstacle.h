#pragma once

#include <cstdint>

#include "scene/bit_cast.h"

// A line segment that blocks sight, from (x1, y1) to (x2, y2); open while x2 holds -1.0.
struct Obstacle {
  std::int32_t id = 0;
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;

  // True exactly when x2 holds the bit pattern of -1.0; y2 is not examined.
  bool IsOpen() const { return BitCast<std::uint32_t>(x2) == 0xBF800000u; }
};
