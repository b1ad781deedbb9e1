#pragma once

#include <cmath>

// A position in the scene: x to the right, y the height, z downward (window pixels).
struct Vec3 {
  float x;
  float y;
  float z;
};

namespace vec3_detail {

// The square of a - b, each step rounded to float as it is stored.
inline float SquaredDifference(float a, float b) {
  const float d = static_cast<float>(static_cast<double>(a) - static_cast<double>(b));
  return static_cast<float>(static_cast<double>(d) * static_cast<double>(d));
}

}  // namespace vec3_detail

// The 3-D Euclidean distance: each difference and its square rounded to float, the sum and
// the square root in double, the result unrounded. Inline, so that the searches' loops overlap
// one root with the next.
inline double Distance(const Vec3& a, const Vec3& b) {
  const double sum = static_cast<double>(vec3_detail::SquaredDifference(a.x, b.x)) +
                     static_cast<double>(vec3_detail::SquaredDifference(a.y, b.y)) +
                     static_cast<double>(vec3_detail::SquaredDifference(a.z, b.z));
  return std::sqrt(sum);
}
