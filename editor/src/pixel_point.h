#pragma once

#include <cstdint>

#include "scene/truncate.h"

// A point of the client area in whole pixels, as a scene position is drawn: x across, z down.
struct PixelPoint {
  std::int32_t x;
  std::int32_t z;
  bool operator==(const PixelPoint&) const = default;
};

// A coordinate plus an offset, the sum truncated without rounding to float first.
inline int Pixel(float coordinate, double offset = 0.0) {
  return TruncateToInt32(static_cast<double>(coordinate) + offset);
}
