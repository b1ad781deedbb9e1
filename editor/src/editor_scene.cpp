/*
 * Empties the scene in place, dropping the route and endpoints before the waypoints they point to,
 * and restarts the id counters at zero.
 */
#include "editor/editor_scene.h"

void ResetScene(const EditorScene& scene) {
  RouteSearch& search = scene.routeSearch;
  search.ClearRoute();
  search.ClearVisited();
  search.start = nullptr;
  search.goal = nullptr;
  search.goalPosition = {0.0f, 0.0f, 0.0f};
  search.routeList.nextId = 0;
  scene.waypointGraph.Clear();
  scene.waypointGraph.nextId = 0;
  scene.obstacleSet.Clear();
  scene.obstacleSet.nextId = 0;
  scene.editorState = EditorState{};
}
