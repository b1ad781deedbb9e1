/*
 * Draws a frame afresh from the given view, keeping nothing from one call to the next. The window
 * entry point supplies a paint device context and the client size, and the drawing entry point
 * does the rest on a bitmap of its own. Its order matters: each stage may overwrite pixels of the
 * one before, and the target is touched only by the closing copy.
 */
#include "editor/reference/reference_paint_scene.h"

#include <cstdio>
#include <cstring>

#include "platform/drawing.h"
#include "scene/truncate.h"

void ReferencePaintScene(HWND window, const SceneView& scene) {
  PAINTSTRUCT paint;
  const HDC windowDc = BeginPaint(window, &paint);
  RECT client{0, 0, 0, 0};
  GetClientRect(window, &client);
  ReferenceDrawScene(windowDc, client.right - client.left, client.bottom - client.top, scene);
  // Ends the paint that BeginPaint opened, after the frame has been copied, since windowDc is
  // valid only between the two calls.
  EndPaint(window, &paint);
}

void ReferenceDrawScene(HDC windowDc, int width, int height, const SceneView& scene) {
  const HDC dc = CreateCompatibleDC(windowDc);
  const RECT client{0, 0, width, height};
  const HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
  SelectObject(dc, bitmap);

  FillRect(dc, &client, GetStockObject(WHITE_BRUSH));

  for (const auto& w : scene.waypoints.items) {
    // Widened to double before the 2.0 is added or taken away, so the sum is not rounded to float
    // before truncation.
    const double x = w->position.x;
    const double z = w->position.z;
    const RECT square{TruncateToInt32(x - 2.0), TruncateToInt32(z - 2.0), TruncateToInt32(x + 2.0),
                      TruncateToInt32(z + 2.0)};
    FillRect(dc, &square, GetStockObject(BLACK_BRUSH));
    // Links are drawn from their own waypoint, so two waypoints that link to each other get two
    // lines, one in each direction.
    for (const auto& link : w->links.items) {
      MoveToEx(dc, TruncateToInt32(x), TruncateToInt32(z), nullptr);
      LineTo(dc, TruncateToInt32(link->target->position.x),
             TruncateToInt32(link->target->position.z));
    }
  }

  const auto& steps = scene.route.items;
  if (steps.size() >= 2) {
    // A COLORREF holds blue in its third byte, so 0x00FF0000 is pure blue.
    const LOGPEN description{PS_SOLID, POINT{1, 1}, 0x00FF0000};
    const HPEN pen = CreatePenIndirect(&description);
    const HGDIOBJ kept = SelectObject(dc, pen);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
      const Vec3& a = steps[i]->waypoint->position;
      const Vec3& b = steps[i + 1]->waypoint->position;
      MoveToEx(dc, TruncateToInt32(a.x), TruncateToInt32(a.z), nullptr);
      LineTo(dc, TruncateToInt32(b.x), TruncateToInt32(b.z));
      char text[255];
      std::memset(text, 0, sizeof text);
      std::snprintf(text, sizeof text, "%d", static_cast<int>(i));
      // Numbers count legs from 0 and stand 10 pixels right of the leg's end; a leg ending at x =
      // 50.5 has its text at 60.
      TextOutA(dc, TruncateToInt32(static_cast<double>(b.x) + 10.0), TruncateToInt32(b.z), text,
               static_cast<int>(std::strlen(text)));
    }
    SelectObject(dc, kept);
    DeleteObject(pen);
  }

  const HGDIOBJ kept = SelectObject(dc, scene.obstacles.pen);
  for (const auto& o : scene.obstacles.items) {
    MoveToEx(dc, TruncateToInt32(o->x1), TruncateToInt32(o->y1), nullptr);
    LineTo(dc, TruncateToInt32(o->x2), TruncateToInt32(o->y2));
  }
  SelectObject(dc, kept);

  // Any mode other than the first two gets the endpoints text.
  const char* mode = scene.state.mode == EditMode::Obstacles ? "adding obstacles"
                     : scene.state.mode == EditMode::Points  ? "adding points"
                                                             : "setting start/end";
  TextOutA(dc, 0, 0, mode, static_cast<int>(std::strlen(mode)));
  TextOutA(dc, 0, 20, scene.state.statusText,
           static_cast<int>(strnlen(scene.state.statusText, sizeof scene.state.statusText)));
  const char* optimize = scene.state.optimize ? "optimized" : "non optimized";
  TextOutA(dc, 0, 40, optimize, static_cast<int>(std::strlen(optimize)));

  BitBlt(windowDc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  // Deleting the device context first releases the bitmap, which cannot be deleted while selected.
  DeleteDC(dc);
  DeleteObject(bitmap);
}
