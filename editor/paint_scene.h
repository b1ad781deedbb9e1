#pragma once

#include "platform/window_system.h"

// Draws the whole scene off-screen and copies it to the window in one step: waypoints with
// their links, the route in blue with its step numbers, the obstacles in green, and the mode,
// status and optimize texts at the top left. Changes nothing in the scene.
void PaintScene(HWND window);
