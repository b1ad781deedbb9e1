/*
 * Gathers what lies over the kept layer into a flat list of items, then draws that list or bounds
 * its items. Collecting needs no device context, so the painter can compare one frame's list with
 * the last and redraw only the items whose box meets a changed area. The order of the list is the
 * drawing order.
 */
#include "scene_overlays.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pixel_point.h"
#include "platform/system_font.h"

namespace {

constexpr double kLabelOffset = 10.0;

const char* ModeText(EditMode mode) {
  switch (mode) {
    case EditMode::Obstacles: return "adding obstacles";
    case EditMode::Points: return "adding points";
    case EditMode::Endpoints: return "setting start/end";
  }
  return "";
}

OverlayItem Line(OverlayItem::Kind kind, LONG x0, LONG y0, LONG x1, LONG y1, HPEN pen) {
  return OverlayItem{kind, x0, y0, x1, y1, pen, {}};
}

// The fields a text does not use get fixed values, so equal texts compare equal from frame to
// frame.
OverlayItem Text(LONG x, LONG y, std::string text) {
  return OverlayItem{OverlayItem::Kind::text, x, y, 0, 0, nullptr, std::move(text)};
}

}  // namespace

void CollectSceneOverlays(const SceneView& scene, std::vector<OverlayItem>& items) {
  items.clear();
  const auto& steps = scene.route.items;
  for (std::size_t i = 0; steps.size() >= 2 && i + 1 < steps.size(); ++i) {
    const Vec3& a = steps[i]->waypoint->position;
    const Vec3& b = steps[i + 1]->waypoint->position;
    items.push_back(Line(OverlayItem::Kind::routeLine, Pixel(a.x), Pixel(a.z), Pixel(b.x),
                         Pixel(b.z), nullptr));
    // Numbers count from 0 and stand by the line's far end: a route of 3 steps puts 0 at its
    // second waypoint and 1 at its third.
    char label[255] = {};
    std::snprintf(label, sizeof label, "%d", static_cast<int>(i));
    // The offset is added before truncation: x = -0.5 gives 9, where truncating first would give
    // 10.
    items.push_back(Text(Pixel(b.x, kLabelOffset), Pixel(b.z), label));
  }
  for (const auto& o : scene.obstacles.items) {
    items.push_back(Line(OverlayItem::Kind::obstacleLine, Pixel(o->x1), Pixel(o->y1),
                         Pixel(o->x2), Pixel(o->y2), scene.obstacles.pen));
  }
  const EditorState& state = scene.state;
  items.push_back(Text(0, 0, ModeText(state.mode)));
  // The length is bounded by the array, so a status text that fills it needs no terminator.
  items.push_back(
      Text(0, 20, std::string(state.statusText, strnlen(state.statusText, sizeof state.statusText))));
  items.push_back(Text(0, 40, state.optimize ? "optimized" : "non optimized"));
}

void DrawOverlayItems(HDC dc, const std::vector<OverlayItem>& items) {
  HPEN routePen = nullptr;
  for (const OverlayItem& item : items) {
    switch (item.kind) {
      case OverlayItem::Kind::routeLine:
      case OverlayItem::Kind::obstacleLine: {
        if (item.kind == OverlayItem::Kind::routeLine && routePen == nullptr) {
          // Made at the first route line and shared by the rest, so a list without a route creates
          // no pen.
          const LOGPEN description{PS_SOLID, POINT{1, 1}, kRouteColor};
          routePen = CreatePenIndirect(&description);
        }
        const HGDIOBJ previous =
            SelectObject(dc, item.kind == OverlayItem::Kind::routeLine ? routePen : item.pen);
        MoveToEx(dc, item.x0, item.y0, nullptr);
        LineTo(dc, item.x1, item.y1);
        // Putting the old pen back leaves the route pen unselected, as it must be when it is
        // deleted below.
        SelectObject(dc, previous);
        break;
      }
      case OverlayItem::Kind::text:
        TextOutA(dc, item.x0, item.y0, item.text.data(), static_cast<int>(item.text.size()));
        break;
    }
  }
  if (routePen != nullptr) DeleteObject(routePen);
}

RECT OverlayBox(const OverlayItem& item, LONG lineHeight) {
  if (item.kind == OverlayItem::Kind::text) {
    // Summed in 64 bits and capped, so a position near the top of the range cannot wrap to a
    // negative edge.
    const std::int64_t right = std::int64_t{item.x0} + TextWidth(item.text);
    const std::int64_t bottom = std::int64_t{item.y0} + lineHeight;
    return RECT{item.x0, item.y0, static_cast<LONG>(std::min<std::int64_t>(right, INT32_MAX)),
                static_cast<LONG>(std::min<std::int64_t>(bottom, INT32_MAX))};
  }
  // The far edges are exclusive, hence the 1 added: x from 10 to 4 gives left 4 and right 11, and
  // a level line still has a box one row high.
  const auto high = [](LONG a, LONG b) {
    return static_cast<LONG>(std::min<std::int64_t>(std::int64_t{std::max(a, b)} + 1, INT32_MAX));
  };
  return RECT{std::min(item.x0, item.x1), std::min(item.y0, item.y1), high(item.x0, item.x1),
              high(item.y0, item.y1)};
}
