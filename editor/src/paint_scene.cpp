/*
 * Bundles the editor's graph, route, obstacles and state into one view for its painter.
 */
#include "editor/paint_scene.h"

void PaintScene(HWND window, Editor& editor) {
  const EditorScene& scene = editor.scene;
  editor.painter.Paint(window, SceneView{scene.waypointGraph, scene.routeSearch.routeList,
                                         scene.obstacleSet, scene.editorState});
}
