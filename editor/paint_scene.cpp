/*
 * Composes a frame in a memory bitmap from the program's static scene objects, which it only
 * reads. The helpers share one device context and run back to front, so route lines cover links,
 * obstacles cover the route, and the texts lie on top. Each helper that selects a pen puts the
 * previous one back, and the window changes only at the final copy.
 */
#include "editor/paint_scene.h"

#include <cstdio>
#include <cstring>

#include "editor/scene_objects.h"
#include "platform/drawing.h"
#include "scene/truncate.h"

namespace {

constexpr double kSquareHalfSize = 2.0;
constexpr double kLabelOffset = 10.0;
constexpr COLORREF kRouteColor = 0x00FF0000;

// A coordinate plus an offset, the sum truncated without rounding to float first.
int Pixel(float coordinate, double offset = 0.0) {
  // With offsets -2 and 2, a coordinate of 10.7 gives 8 and 12; FillRect leaves out the right and
  // bottom edges, so the square covers pixels 8 to 11.
  return TruncateToInt32(static_cast<double>(coordinate) + offset);
}

void DrawLine(HDC dc, const Vec3& from, const Vec3& to) {
  MoveToEx(dc, Pixel(from.x), Pixel(from.z), nullptr);
  LineTo(dc, Pixel(to.x), Pixel(to.z));
}

void WriteText(HDC dc, int x, int y, const char* text) {
  TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

const char* ModeText(EditMode mode) {
  switch (mode) {
    case EditMode::Obstacles: return "adding obstacles";
    case EditMode::Points: return "adding points";
    case EditMode::Endpoints: return "setting start/end";
  }
  return "";
}

void DrawWaypoints(HDC dc) {
  const HBRUSH black = GetStockObject(BLACK_BRUSH);
  for (const auto& w : waypointGraph.items) {
    const Vec3& p = w->position;
    const RECT square{Pixel(p.x, -kSquareHalfSize), Pixel(p.z, -kSquareHalfSize),
                      Pixel(p.x, kSquareHalfSize), Pixel(p.z, kSquareHalfSize)};
    FillRect(dc, &square, black);
    for (const auto& link : w->links.items) DrawLine(dc, p, link->target->position);
  }
}

void DrawRoute(HDC dc) {
  const auto& steps = routeSearch.routeList.items;
  // A leg needs two steps, so an empty or one-step route draws nothing.
  if (steps.size() < 2) return;
  const LOGPEN description{PS_SOLID, POINT{1, 1}, kRouteColor};
  const HPEN pen = CreatePenIndirect(&description);
  const HGDIOBJ previous = SelectObject(dc, pen);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const Vec3& a = steps[i]->waypoint->position;
    const Vec3& b = steps[i + 1]->waypoint->position;
    DrawLine(dc, a, b);
    char label[255] = {};
    std::snprintf(label, sizeof label, "%d", static_cast<int>(i));
    // The label sits at the leg's far end: with three steps, the second shows 0, the third 1, and
    // the start none.
    WriteText(dc, Pixel(b.x, kLabelOffset), Pixel(b.z), label);
  }
  // The pen must be out of the device context before it is deleted.
  SelectObject(dc, previous);
  DeleteObject(pen);
}

void DrawObstacles(HDC dc) {
  const HGDIOBJ previous = SelectObject(dc, obstacleSet.pen);
  for (const auto& o : obstacleSet.items) {
    MoveToEx(dc, Pixel(o->x1), Pixel(o->y1), nullptr);
    LineTo(dc, Pixel(o->x2), Pixel(o->y2));
  }
  // The pen belongs to the obstacle set, so it is deselected here but not deleted.
  SelectObject(dc, previous);
}

}  // namespace

void PaintScene(HWND window) {
  PAINTSTRUCT paint;
  const HDC windowDc = BeginPaint(window, &paint);
  const HDC dc = CreateCompatibleDC(windowDc);
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
  SelectObject(dc, bitmap);

  FillRect(dc, &client, GetStockObject(WHITE_BRUSH));
  DrawWaypoints(dc);
  DrawRoute(dc);
  DrawObstacles(dc);
  WriteText(dc, 0, 0, ModeText(editorState.mode));
  // The length is bounded by the array, so a text that fills it without a terminator is not read
  // past its end.
  TextOutA(dc, 0, 20, editorState.statusText,
           static_cast<int>(strnlen(editorState.statusText, sizeof editorState.statusText)));
  WriteText(dc, 0, 40, editorState.optimize ? "optimized" : "non optimized");

  BitBlt(windowDc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  DeleteDC(dc);
  // The bitmap stays selected until DeleteDC, so it can be deleted only after that.
  DeleteObject(bitmap);
  EndPaint(window, &paint);
}
