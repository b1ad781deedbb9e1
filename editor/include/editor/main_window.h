#pragma once

#include "editor/editor.h"
#include "platform/window_system.h"

// Resource and command numbers.
inline constexpr WORD kAboutDialogId = 103;
inline constexpr WORD kAboutCommand = 104;
inline constexpr WORD kExitCommand = 105;
inline constexpr WORD kLargeIconId = 107;
inline constexpr WORD kSmallIconId = 108;
inline constexpr WORD kMenuId = 109;
inline constexpr WORD kAcceleratorTableId = 109;

// The main window's procedure: keys and clicks to the window's editor, paints to the scene
// drawing, the About and Exit commands, and the platform's word that a save's files were not
// kept (on the status line). The window's editor is the creation parameter,
// kept as the window's user value at WM_CREATE; a window made without one takes no input and
// paints nothing of a scene.
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The About box: OK and Cancel end it with their own id.
INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the main window's class, makes and shows the main window over editor and runs the
// message loop until the window is gone; returns as WinMain does. WinMain runs the program's
// editor; a tool or a test runs one of its own, on a back end it has started.
int RunEditor(HINSTANCE instance, int showCommand, Editor& editor);
