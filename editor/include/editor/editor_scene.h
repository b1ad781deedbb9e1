#pragma once
// The scene an editor acts on: the editor's keys, clicks, saves, loads and paints are given one,
// the program's static scene objects (ProgramScene) or a scene of its own.

#include "editor/editor_state.h"
#include "route/route_search.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

// The obstacles, the route search, the waypoint graph over those obstacles, and the editor
// state. The editor's operations on a scene change that scene alone and nothing shared, so
// scenes of their own can be edited on threads of their own, one thread per scene.
struct EditorScene {
  ObstacleSet& obstacleSet;
  RouteSearch& routeSearch;
  WaypointGraph& waypointGraph;
  EditorState& editorState;
};

// The program's static scene objects.
EditorScene ProgramScene();

// A scene of its own, its objects built in the order of the program's static ones: obstacles,
// route search, graph.
struct SceneObjects {
  ObstacleSet obstacleSet;
  RouteSearch routeSearch;
  WaypointGraph waypointGraph{obstacleSet};
  EditorState editorState;

  operator EditorScene() { return {obstacleSet, routeSearch, waypointGraph, editorState}; }
};

// Puts the scene back as it is at start-up: no obstacles, waypoints, route steps or visited
// links, no start or goal, every id counter at 0, and the editor state's initial values.
void ResetScene(const EditorScene& scene);
