#include "scene_objects.h"

#include "editor/editor.h"

// Defined together so that they are built in this order and destroyed in reverse.
ObstacleSet obstacleSet;
RouteSearch routeSearch;
WaypointGraph waypointGraph{obstacleSet};
constinit EditorState editorState;

EditorScene ProgramScene() { return {obstacleSet, routeSearch, waypointGraph, editorState}; }

Editor& ProgramEditor() {
  // Built on first use, so after the scene objects, and destroyed before them.
  static Editor editor{ProgramScene(), SceneFolder(), {}};
  return editor;
}
