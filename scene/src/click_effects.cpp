/*
 * Turns integer window coordinates into scene points; a waypoint takes y as its z and lies at
 * height 0.
 */
#include "scene/click_effects.h"

Waypoint* PlaceWaypoint(WaypointGraph& graph, std::int32_t x, std::int32_t y) {
  Waypoint* w = graph.AddWaypoint({static_cast<float>(x), 0.0f, static_cast<float>(y)});
  graph.RebuildLinks(w);
  return w;
}

void PlaceObstacleEnd(ObstacleSet& obstacles, std::int32_t x, std::int32_t y) {
  obstacles.PlaceSegmentPoint(static_cast<float>(x), static_cast<float>(y));
}
