#pragma once

#include "editor/scene_view.h"
#include "platform/drawing.h"

// What is drawn over the copy of the kept layer at every paint, in this order: the route in
// blue with its step numbers, the obstacles with their pen, and the mode, status and optimize
// texts at the top left.
void DrawSceneOverlays(HDC dc, const SceneView& scene);
