#pragma once

#include "route/route_step.h"
#include "scene/numbered_list.h"

// A route, start first and goal last; owns its steps.
class RouteList final : public NumberedList<RouteStep> {};
