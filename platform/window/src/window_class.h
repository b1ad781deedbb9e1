#pragma once
// Registered window classes.

#include <string>

#include "platform/window_system.h"

struct WindowClass {
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HBRUSH background = nullptr;
  LPCSTR menuName = nullptr;
};

// The class registered as name; null when there is none.
const WindowClass* FindWindowClass(LPCSTR name);
void ResetWindowClasses();
