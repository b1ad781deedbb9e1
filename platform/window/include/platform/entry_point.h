#pragma once

#include <optional>

#include "platform/window_system.h"

// The program's answer to its command line when it asks for one without a window (such as
// --help): defined by the program beside WinMain, and called by the layer's main before the back
// end starts. It returns the exit status to end with, or nothing to start the back end and run
// WinMain.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv);

// The program's entry point, defined by the program and called by the layer's main once the
// back end runs.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

// The instance handle the layer's main passes to WinMain (tests that call WinMain use it too).
HINSTANCE ProgramInstance();
