#include "scene_overlays.h"

#include <cstdio>
#include <cstring>

#include "pixel_point.h"

namespace {

constexpr double kLabelOffset = 10.0;
constexpr COLORREF kRouteColor = 0x00FF0000;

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

void DrawRoute(HDC dc, const RouteList& route) {
  const auto& steps = route.items;
  if (steps.size() < 2) return;
  const LOGPEN description{PS_SOLID, POINT{1, 1}, kRouteColor};
  const HPEN pen = CreatePenIndirect(&description);
  const HGDIOBJ previous = SelectObject(dc, pen);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const Vec3& a = steps[i]->waypoint->position;
    const Vec3& b = steps[i + 1]->waypoint->position;
    MoveToEx(dc, Pixel(a.x), Pixel(a.z), nullptr);
    LineTo(dc, Pixel(b.x), Pixel(b.z));
    char label[255] = {};
    std::snprintf(label, sizeof label, "%d", static_cast<int>(i));
    WriteText(dc, Pixel(b.x, kLabelOffset), Pixel(b.z), label);
  }
  SelectObject(dc, previous);
  DeleteObject(pen);
}

void DrawObstacles(HDC dc, const ObstacleSet& obstacles) {
  const HGDIOBJ previous = SelectObject(dc, obstacles.pen);
  for (const auto& o : obstacles.items) {
    MoveToEx(dc, Pixel(o->x1), Pixel(o->y1), nullptr);
    LineTo(dc, Pixel(o->x2), Pixel(o->y2));
  }
  SelectObject(dc, previous);
}

void DrawTexts(HDC dc, const EditorState& state) {
  WriteText(dc, 0, 0, ModeText(state.mode));
  TextOutA(dc, 0, 20, state.statusText,
           static_cast<int>(strnlen(state.statusText, sizeof state.statusText)));
  WriteText(dc, 0, 40, state.optimize ? "optimized" : "non optimized");
}

}  // namespace

void DrawSceneOverlays(HDC dc, const SceneView& scene) {
  DrawRoute(dc, scene.route);
  DrawObstacles(dc, scene.obstacles);
  DrawTexts(dc, scene.state);
}
