#pragma once
// How every route is measured: the sum of Distance between consecutive steps, in double, from
// the first step on. Not the stored link costs, which a loaded file may set to anything.

#include <span>

#include "scene/waypoint.h"

double RouteLength(std::span<const Waypoint* const> steps);
