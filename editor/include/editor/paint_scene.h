#pragma once

#include "editor/editor.h"
#include "platform/window_system.h"

// Paints the editor's whole scene: the waypoints with their links, drawn off-screen (and kept
// there between paints by the editor's painter, see ScenePainter) and copied to the window in
// one step, then over them the route in blue with its step numbers, the obstacles in green, and
// the mode, status and optimize texts at the top left. Changes nothing in the scene.
void PaintScene(HWND window, Editor& editor);
