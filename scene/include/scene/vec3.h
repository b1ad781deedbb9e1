#pragma once

// A position in the scene: x to the right, y the height, z downward (window pixels).
struct Vec3 {
  float x;
  float y;
  float z;
};

// The 3-D Euclidean distance: each difference and its square rounded to float, the sum and
// the square root in double, the result unrounded.
double Distance(const Vec3& a, const Vec3& b);
