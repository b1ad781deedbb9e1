/*
 * Adds up the gaps between neighbouring steps; fewer than two steps measure 0.
 */
#include "lab/comparison/route_length.h"

double RouteLength(std::span<const Waypoint* const> steps) {
  double length = 0.0;
  for (std::size_t i = 1; i < steps.size(); ++i) {
    length += Distance(steps[i - 1]->position, steps[i]->position);
  }
  return length;
}
