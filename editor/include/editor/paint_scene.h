#pragma once

#include "platform/window_system.h"

class ScenePainter;

// Paints the whole scene: the waypoints with their links, drawn off-screen (and kept there
// between paints, see ScenePainter) and copied to the window in one step, then over them the
// route in blue with its step numbers, the obstacles in green, and the mode, status and
// optimize texts at the top left. Changes nothing in the scene.
void PaintScene(HWND window);

// The painter PaintScene draws with; it keeps the scene's black layer between paints.
ScenePainter& ProgramScenePainter();
