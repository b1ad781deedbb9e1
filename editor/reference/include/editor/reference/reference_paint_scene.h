#pragma once

#include "editor/scene_view.h"
#include "platform/window_system.h"

// The scene painted step by step, with no shortcut: a new off-screen device context and bitmap
// for every paint, filled white, every waypoint's square and every link drawn, then the route,
// the obstacles and the texts, and one copy to the window. It is the baseline of the
// benchmarks and the oracle of the equivalence tests; keep it plain.
void ReferencePaintScene(HWND window, const SceneView& scene);
// The same drawing into any device context, from its origin, width x height pixels: what
// ReferencePaintScene does between BeginPaint and EndPaint.
void ReferenceDrawScene(HDC target, int width, int height, const SceneView& scene);
