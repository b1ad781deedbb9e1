#pragma once

#include "platform/window_system.h"

// The program's entry point, defined by the program and called by the layer's main once the
// back end runs.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

// The instance handle the layer's main passes to WinMain (tests that call WinMain use it too).
HINSTANCE ProgramInstance();
