#pragma once
// The program's static scene objects and the editor state. They are built before main runs, in
// the order obstacles, route search, graph, and torn down after it returns in reverse.

#include "editor/editor_state.h"
#include "route/route_search.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

extern ObstacleSet obstacleSet;
extern RouteSearch routeSearch;
extern WaypointGraph waypointGraph;
extern EditorState editorState;

// Empties every scene object and resets every counter and the editor state to their values at
// start-up, so one process can run the program more than once (tests, tools).
void ResetSceneObjects();
