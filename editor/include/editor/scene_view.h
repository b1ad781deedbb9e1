#pragma once

#include "editor/editor_state.h"
#include "route/route_list.h"
#include "scene/numbered_list.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint.h"

// What a paint of the scene reads, and never changes: the waypoints with their links, the
// route, the obstacles with their pen, and the editor state.
struct SceneView {
  const NumberedList<Waypoint>& waypoints;
  const RouteList& route;
  const ObstacleSet& obstacles;
  const EditorState& state;
};
