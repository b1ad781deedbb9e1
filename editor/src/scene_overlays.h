#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/scene_view.h"
#include "platform/drawing.h"

// The route's colour.
inline constexpr COLORREF kRouteColor = 0x00FF0000;

// What is drawn over the copy of the kept layer at every paint, in this order: the route in
// blue with its step numbers, the obstacles with their pen, and the mode, status and optimize
// texts at the top left.
struct OverlayItem {
  enum class Kind { routeLine, obstacleLine, text };
  Kind kind;
  // A line from (x0, y0) to (x1, y1), or text with its cell's top-left corner at (x0, y0).
  LONG x0;
  LONG y0;
  LONG x1;
  LONG y1;
  HPEN pen;  // an obstacle line's pen
  std::string text;

  bool operator==(const OverlayItem&) const = default;
};

// The overlays of the scene, in drawing order.
void CollectSceneOverlays(const SceneView& scene, std::vector<OverlayItem>& items);
// Draws items in order through dc (its clip as set), with the route pen made for the drawing
// when a route line is among them.
void DrawOverlayItems(HDC dc, const std::vector<OverlayItem>& items);
// The box [left, right) x [top, bottom) that holds every pixel the item can light, given the
// height of a line of text.
RECT OverlayBox(const OverlayItem& item, LONG lineHeight);
