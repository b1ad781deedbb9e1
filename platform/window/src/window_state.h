#pragma once
// The layer's windows as it keeps them, and their lifetime.

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/window_system.h"

// A modal dialog's own state, kept by its window.
struct DialogState {
  DLGPROC procedure = nullptr;
  DialogResource layout;
  std::vector<RECT> buttons;  // client rectangles of layout.buttons, in order
  bool ended = false;
  INT_PTR result = 0;
};

struct Window {
  SurfaceId id = 0;
  HWND handle = nullptr;
  WNDPROC procedure = nullptr;
  UINT classStyle = 0;
  HBRUSH background = nullptr;
  HINSTANCE instance = nullptr;
  HWND owner = nullptr;
  std::string title;
  LONG_PTR userData = 0;  // GWLP_USERDATA

  bool visible = false;
  bool enabled = true;
  bool destroying = false;  // WM_DESTROY has been sent; the handle dies right after

  Surface client;  // the client area's pixels, what BeginPaint draws into
  Surface frame;   // menu bar and client area, composed for presenting
  int framePopup = -2;  // the pop-up the frame was composed with (-2: never composed)

  bool hasMenu = false;
  MenuResource menu;
  int openPopup = -1;  // index of the open pop-up, -1 when none

  bool invalid = false;
  RECT invalidRect{};
  bool eraseWanted = false;
  bool inPaint = false;       // between BeginPaint and EndPaint
  bool needsPresent = false;  // the frame changed and is shown when the queue is idle

  std::unique_ptr<DialogState> dialog;  // set for a modal dialog's window

  LONG MenuBarHeight() const;
};

// What the window part needs to make a top-level window.
struct WindowDescription {
  std::string title;
  WNDPROC procedure = nullptr;
  UINT classStyle = 0;
  HBRUSH background = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  const MenuResource* menu = nullptr;
  HWND owner = nullptr;
  LONG x = 0;  // the frame's screen position and size
  LONG y = 0;
  LONG width = 0;
  LONG height = 0;
  bool resizable = false;
  std::unique_ptr<DialogState> dialog;
};

// Makes the window and its surface (hidden, wholly invalid with erasing); null with a message on
// standard error when the back end cannot. WM_CREATE is sent by the caller where it applies.
HWND CreateLayerWindow(WindowDescription wanted);
// The window behind a handle while it is alive (also while WM_DESTROY is handled); null after.
Window* FindLayerWindow(HWND handle);
// The window a surface shows while it is alive (also while WM_DESTROY is handled); null after.
Window* SurfaceWindow(SurfaceId id);

// Calls the window's procedure. Windows destroyed meanwhile are kept until no procedure runs
// (a paint's device context may still point at their pixels).
LRESULT CallProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// Frees the destroyed windows when no window procedure runs.
void FreeDestroyedWindows();
