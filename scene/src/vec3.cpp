#include "scene/vec3.h"

#include <cmath>

namespace {

// The square of a - b, each step rounded to float as it is stored.
float SquaredDifference(float a, float b) {
  const float d = static_cast<float>(static_cast<double>(a) - static_cast<double>(b));
  return static_cast<float>(static_cast<double>(d) * static_cast<double>(d));
}

}  // namespace

double Distance(const Vec3& a, const Vec3& b) {
  const double sum = static_cast<double>(SquaredDifference(a.x, b.x)) +
                     static_cast<double>(SquaredDifference(a.y, b.y)) +
                     static_cast<double>(SquaredDifference(a.z, b.z));
  return std::sqrt(sum);
}
