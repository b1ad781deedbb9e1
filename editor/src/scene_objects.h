#pragma once
// The program's static scene objects and the editor state. They are built before main runs, in
// the order obstacles, route search, graph, and torn down after it returns in reverse. The
// editor reaches them as ProgramScene().

#include "editor/editor_state.h"
#include "route/route_search.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

extern ObstacleSet obstacleSet;
extern RouteSearch routeSearch;
extern WaypointGraph waypointGraph;
extern EditorState editorState;
