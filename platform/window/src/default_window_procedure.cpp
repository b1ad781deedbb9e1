// What a window does with a message its procedure leaves to DefWindowProcA.

#include "menu_press.h"
#include "message_queue.h"
#include "window_painting.h"

// Messages reach this by handle, so a window that no longer exists gives 0. The press cases take
// frame coordinates in lParam, since input translation posts them without subtracting the menu
// bar's height.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_ERASEBKGND: {
      if (w->background == nullptr) return 0;
      RECT all = ClientRect(*w);
      FillRect(reinterpret_cast<HDC>(wParam), &all, w->background);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Nothing is drawn, but the pair must run: it validates the window, and until then
      // NextMessage keeps producing WM_PAINT.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
      MenuPress(*w, PointFromParam(lParam), message == WM_NCLBUTTONDOWN);
      return 0;
    }
    default: return 0;
  }
}
