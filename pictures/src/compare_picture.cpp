/*
 * Draws the graph optimum and the geometric optimum against the editor's own route, either as
 * pixels or as a drawing list. Both forms use DrawOptima and DrawLegend and keep the same order:
 * the scene without its route, the optima, the route over them, then the legend in the strip
 * below. The pixel form recovers the route from two paintings of the same view, while the list
 * form appends the route's items.
 */
#include "pictures/compare_picture.h"

#include <string>
#include <utility>
#include <vector>

#include "lab/number_text.h"
#include "pictures/overlay.h"
#include "pictures/route_on_top.h"

namespace {

// Both optima, three pixels wide.
void DrawOptima(Overlay& o, const LabScene& scene, const RouteComparison& c) {
  // The geometric path is drawn second and so covers the graph's where they coincide. A path of
  // fewer than two points draws no line.
  std::vector<PixelPoint> graph, geometric;
  for (std::size_t s : c.graph.steps) graph.push_back(PixelOf(scene.At(s)->position));
  for (const PlanePoint& p : c.geometric.points) geometric.push_back(PixelOf(p.x, p.z));
  for (const auto& [points, colour] : {std::pair{&graph, kGraphOptimumColour},
                                       std::pair{&geometric, kGeometricOptimumColour}})
    for (std::size_t i = 0; i + 1 < points->size(); ++i)
      o.ThickLine((*points)[i], (*points)[i + 1], colour);
}

void DrawLegend(Overlay& o, LONG left, LONG top, const RouteComparison& c, bool shortened) {
  const EditorRoute& editor = shortened ? c.editor.shortened : c.editor.greedy;
  const auto row = [&](int line) { return top + line * kStripLine; };
  const auto length = [](bool found, std::size_t count, const char* noun, double value) {
    // A path that was not found reads "none", whatever its count and length hold.
    return found ? Counted(count, noun) + ", length " + NumberText(value) : std::string("none");
  };
  o.LineEntry(left, row(0), overlay_colour::kEditorRoute,
              std::string("the editor's route") + (shortened ? " (shortened): " : ": ") +
                  length(editor.found, editor.steps.size(), "step", editor.length));
  o.LineEntry(left, row(1), kGraphOptimumColour,
              "graph optimum, the shortest over the links: " +
                  length(c.graph.found, c.graph.steps.size(), "step", c.graph.length));
  // The reason for a missing geometric optimum is given here, so the helper is only called for one
  // that was found.
  o.LineEntry(left, row(2), kGeometricOptimumColour,
              "geometric optimum, the shortest in the plane: " +
                  (c.geometric.found ? length(true, c.geometric.points.size(), "point",
                                              c.geometric.length)
                                     : "none (" + c.geometric.reason + ")"));
}

}  // namespace

void DrawCompareOverlay(Surface& picture, const LabScene& scene, const RouteComparison& c,
                        const Surface& withRoute, const Surface& withoutRoute) {
  {
    // The block ends the overlay, and with it its device context, before PutRouteOnTop writes to
    // the same pixels.
    Overlay o(picture);
    // The client's size comes from the painting, since the picture may have a strip below it that
    // the thick lines must not enter.
    const RECT client{0, 0, withoutRoute.width, withoutRoute.height};
    o.ClipTo(&client);
    DrawOptima(o, scene, c);
  }
  PutRouteOnTop(picture, withRoute, withoutRoute);
}

void DrawCompareLegend(Surface& picture, LONG left, LONG top, const RouteComparison& c,
                       bool shortened) {
  Overlay o(picture);
  DrawLegend(o, left, top, c, shortened);
}

Surface ComparePicture(const LabScene& scene, const RouteComparison& c, const Surface& withRoute,
                       const Surface& withoutRoute, bool shortened) {
  Surface picture = WithStrip(withoutRoute, kCompareLegendRows);
  DrawCompareOverlay(picture, scene, c, withRoute, withoutRoute);
  DrawCompareLegend(picture, kStripMargin, withoutRoute.height + kStripMargin, c, shortened);
  return picture;
}

VectorDrawing CompareDrawing(const LabScene& scene, const RouteComparison& c,
                             const VectorDrawing& withoutRoute, const VectorDrawing& route,
                             bool shortened) {
  VectorDrawing d = withoutRoute;
  const LONG client = withoutRoute.height;
  d.height = client + kCompareLegendRows;
  // The strip's white ground is listed before the legend, which would otherwise be covered by it.
  d.Fill(0, client, d.width, d.height, overlay_colour::kWhite);
  // The overlay only lists: its surface is empty.
  Surface none;
  Overlay o(none);
  o.ListInto(&d);
  DrawOptima(o, scene, c);
  // Appended after the optima so that the route lies over them, as PutRouteOnTop does for pixels.
  d.Append(route);
  DrawLegend(o, kStripMargin, client + kStripMargin, c, shortened);
  return d;
}
