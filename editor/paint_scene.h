#pragma once

#include "platform/window_system.h"

class ScenePainter;

// Draws the whole scene off-screen and copies it to the window in one step: waypoints with
// their links, the route in blue with its step numbers, the obstacles in green, and the mode,
// status and optimize texts at the top left. Changes nothing in the scene.
void PaintScene(HWND window);

// The painter PaintScene draws with; it keeps the scene's black layer between paints.
ScenePainter& ProgramScenePainter();
