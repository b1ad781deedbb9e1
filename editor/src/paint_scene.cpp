#include "editor/paint_scene.h"

#include "editor/scene_objects.h"
#include "editor/scene_painter.h"

ScenePainter& ProgramScenePainter() {
  static ScenePainter painter;
  return painter;
}

void PaintScene(HWND window) {
  ProgramScenePainter().Paint(
      window, SceneView{waypointGraph, routeSearch.routeList, obstacleSet, editorState});
}
