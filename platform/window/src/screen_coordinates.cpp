// The live cursor, and client coordinates against screen coordinates.

#include "window_layer.h"

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  Backend* backend = TheLayer().backend;
  if (backend == nullptr) {
    *point = POINT{0, 0};
    return FALSE;
  }
  *point = backend->CursorPosition();
  return TRUE;
}

namespace {

// The screen position of the client area's top-left corner; false without a live window or a
// back end.
bool ClientOrigin(HWND window, POINT* origin) {
  Window* w = FindLayerWindow(window);
  Backend* backend = TheLayer().backend;
  if (w == nullptr || backend == nullptr) return false;
  *origin = backend->ClientOrigin(w->id);
  return true;
}

}  // namespace

BOOL ScreenToClient(HWND window, POINT* point) {
  POINT origin;
  if (point == nullptr || !ClientOrigin(window, &origin)) return FALSE;
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  POINT origin;
  if (point == nullptr || !ClientOrigin(window, &origin)) return FALSE;
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}
