#pragma once
// What a left click at client point (x, y) does to the scene in the editor's point and obstacle
// modes. The editor's clicks make their changes through these, and so does anything that makes a
// scene as a user would, click by click.

#include <cstdint>

#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

// Point mode: a waypoint at (x, 0, y), added with AddWaypoint and then rebuilt once more with
// RebuildLinks, as the editor's click has always done (the second rebuild renumbers the new
// waypoint's links).
Waypoint* PlaceWaypoint(WaypointGraph& graph, std::int32_t x, std::int32_t y);

// Obstacle mode: (x, y) ends the open obstacle, or begins a new one (PlaceSegmentPoint).
void PlaceObstacleEnd(ObstacleSet& obstacles, std::int32_t x, std::int32_t y);
