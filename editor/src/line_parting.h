#pragma once

#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "pixel_point.h"

// A line back with more pixels half way between two others than this is best drawn whole.
inline constexpr std::int64_t kMaxPartingPixels = 64;

// Where the line from `to` back to `from` parts from the line from `from` to `to`: calls
// plot(x, z) for every pixel the line back lights and the line there leaves dark, and returns
// true; returns false, having plotted nothing, when there are more than kMaxPartingPixels
// half-way pixels among them.
//
// Both lines light, at step i of the major axis, the minor offset i * minor / major rounded to
// the nearest whole number, a half rounded away from each one's start; so they differ only
// where that is exactly a half, and at their ends (each leaves out its own end point, so the
// line back lights `to`). With g = gcd(major, minor) and major = g * M, minor = g * m, the
// halves fall at the steps (2t + 1) * M / 2 (t < g), only when M is even; the line back is one
// minor step nearer `from` there, at the offset ((2t + 1) * m - 1) / 2.
template <typename Plot>
bool ForEachPartingPixel(const PixelPoint& from, const PixelPoint& to, Plot&& plot) {
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dz = std::int64_t{to.z} - from.z;
  const bool xMajor = std::abs(dx) >= std::abs(dz);
  const std::int64_t da = xMajor ? dx : dz;
  const std::int64_t db = xMajor ? dz : dx;
  const std::int64_t major = std::abs(da);
  const std::int64_t minor = std::abs(db);
  if (major == 0) return true;
  const std::int64_t g = std::gcd(major, minor);
  const std::int64_t steps = major / g;
  if (steps % 2 == 0 && g > kMaxPartingPixels) return false;
  plot(std::int64_t{to.x}, std::int64_t{to.z});
  if (steps % 2 != 0) return true;
  const std::int64_t rise = minor / g;
  const std::int64_t sa = da < 0 ? -1 : 1;
  const std::int64_t sb = db < 0 ? -1 : 1;
  const std::int64_t a0 = xMajor ? from.x : from.z;
  const std::int64_t b0 = xMajor ? from.z : from.x;
  for (std::int64_t t = 0; t < g; ++t) {
    const std::int64_t a = a0 + sa * ((2 * t + 1) * steps / 2);
    const std::int64_t b = b0 + sb * (((2 * t + 1) * rise - 1) / 2);
    if (xMajor) {
      plot(a, b);
    } else {
      plot(b, a);
    }
  }
  return true;
}
