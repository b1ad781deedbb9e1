#pragma once

#include "platform/window_system.h"

// Resource and command numbers.
inline constexpr WORD kAboutDialogId = 103;
inline constexpr WORD kAboutCommand = 104;
inline constexpr WORD kExitCommand = 105;
inline constexpr WORD kLargeIconId = 107;
inline constexpr WORD kSmallIconId = 108;
inline constexpr WORD kMenuId = 109;
inline constexpr WORD kAcceleratorTableId = 109;

// The main window's procedure: keys and clicks to the editor, paints to the scene drawing, and
// the About and Exit commands.
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The About box: OK and Cancel end it with their own id.
INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
