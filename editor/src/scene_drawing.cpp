/*
 * Lists a scene as fills, lines and texts at a given size, using the same recording, pairing and
 * overlay steps as the painter. The white ground comes first, then the waypoint squares, the links
 * and the overlays, since later items cover earlier ones. A caller that passes a second drawing
 * gets the route split off into it.
 */
#include "editor/scene_drawing.h"

#include <cstdint>
#include <vector>

#include "layer_comparison.h"
#include "link_pairing.h"
#include "scene_overlays.h"

VectorDrawing ListSceneDrawing(const SceneView& scene, int width, int height,
                               VectorDrawing* route) {
  VectorDrawing d;
  d.width = width;
  d.height = height;
  constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
  // The layer as a paint with nothing kept draws it.
  LayerComparison comparison;
  comparison.Record(scene.waypoints, false);
  LinkPairing pairing;
  // With all set, the missing lines are not read, and the span only bounds a pixel count that is
  // not used here.
  pairing.MakeStrokes(scene.waypoints, comparison.Recorded(), comparison.MissingLines(), true,
                      std::int64_t{width} + height);
  d.Fill(0, 0, width, height, kWhite);
  for (const DrawnWaypoint& w : comparison.Recorded().waypoints)
    d.Fill(w.square.left, w.square.top, w.square.right, w.square.bottom, kBlack);
  for (const Stroke& s : pairing.Strokes()) d.Line(s.from.x, s.from.z, s.to.x, s.to.z, kBlack);
  // The overlays, as DrawOverlayItems draws them over the layer.
  std::vector<OverlayItem> overlays;
  CollectSceneOverlays(scene, overlays);
  if (route != nullptr) {
    route->width = width;
    route->height = height;
  }
  // The route's items come first, each line with its step number after it.
  const std::size_t routeItems =
      scene.route.items.size() >= 2 ? 2 * (scene.route.items.size() - 1) : 0;
  for (std::size_t k = 0; k < overlays.size(); ++k) {
    const OverlayItem& item = overlays[k];
    VectorDrawing& into = route != nullptr && k < routeItems ? *route : d;
    switch (item.kind) {
      case OverlayItem::Kind::routeLine:
        into.Line(item.x0, item.y0, item.x1, item.y1, PixelColour(kRouteColor));
        break;
      case OverlayItem::Kind::obstacleLine: {
        // The preset black stays in place if GetObjectA writes nothing.
        LOGPEN pen{PS_SOLID, POINT{1, 0}, RGB(0, 0, 0)};
        GetObjectA(item.pen, sizeof pen, &pen);
        d.Line(item.x0, item.y0, item.x1, item.y1, PixelColour(pen.lopnColor));
        break;
      }
      case OverlayItem::Kind::text:
        into.Text(item.x0, item.y0, item.text);
        break;
    }
  }
  return d;
}
