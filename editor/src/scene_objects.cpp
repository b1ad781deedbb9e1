#include "editor/scene_objects.h"

// Defined together so that they are built in this order and destroyed in reverse.
ObstacleSet obstacleSet;
RouteSearch routeSearch;
WaypointGraph waypointGraph{obstacleSet};
constinit EditorState editorState;

void ResetSceneObjects() {
  routeSearch.ClearRoute();
  routeSearch.ClearVisited();
  routeSearch.start = nullptr;
  routeSearch.goal = nullptr;
  routeSearch.routeList.nextId = 0;
  waypointGraph.Clear();
  waypointGraph.nextId = 0;
  obstacleSet.Clear();
  obstacleSet.nextId = 0;
  editorState = EditorState{};
}
