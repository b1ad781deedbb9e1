#pragma once
// The one conversion from floating point to a 32-bit integer used by the whole program.

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero. NaN gives 0; values beyond the int32 range give the nearest limit.
constexpr std::int32_t TruncateToInt32(double value) {
  if (value != value) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}
