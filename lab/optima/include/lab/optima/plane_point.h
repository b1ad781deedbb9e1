#pragma once
// A point of the plane the obstacles lie in: x, and z for the obstacles' y. Every point the lab
// computes with is a waypoint's float coordinates or an obstacle's whole-number end, both held
// exactly by a double.

#include <cmath>

struct PlanePoint {
  double x = 0.0;
  double z = 0.0;

  bool operator==(const PlanePoint&) const = default;
};

// The Euclidean distance in double; the same value whichever point comes first.
inline double PlaneDistance(const PlanePoint& a, const PlanePoint& b) {
  const double dx = a.x - b.x;
  const double dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
