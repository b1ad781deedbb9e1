#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pixel_point.h"
#include "platform/drawing.h"
#include "scene/numbered_list.h"
#include "scene/waypoint.h"

// A waypoint as the layer shows it: its square and the start of its lines; its lines end at
// the drawing's targets[firstLink .. firstLink + links).
struct DrawnWaypoint {
  RECT square;
  PixelPoint origin;
  std::uint32_t firstLink;
  std::uint32_t links;
};

// The black part of a scene as the layer shows it, in the scene's order.
struct LayerDrawing {
  std::vector<DrawnWaypoint> waypoints;
  std::vector<PixelPoint> targets;
};

// One line of a drawing: the waypoint it starts from, by index, and its end, by position in
// targets.
struct DrawingLine {
  std::uint32_t waypoint;
  std::uint32_t target;
};

// What the kept layer shows against the live scene. Anyone may change the waypoints, links and
// positions between paints, so every paint records the scene afresh (each waypoint's square
// and line origin, and the end of each of its links, as truncated pixel coordinates) and
// compares it in order with what the layer shows: when everything drawn is still there, what
// was added is listed, to be drawn onto the layer; when anything went away or moved, the layer
// must be drawn again whole.
class LayerComparison {
 public:
  // Records the scene and, when compare is set, lists what the layer lacks of it; false when
  // compare is not set or something the layer shows is no longer there (the lists are then
  // incomplete).
  bool Record(const NumberedList<Waypoint>& waypoints, bool compare);

  // The scene as last recorded, and what the layer lacks of it: squares by waypoint index,
  // and lines.
  const LayerDrawing& Recorded() const { return next_; }
  const std::vector<std::uint32_t>& MissingSquares() const { return squares_; }
  const std::vector<DrawingLine>& MissingLines() const { return lines_; }

  // The scene as last recorded is now what the layer shows.
  void Commit() { std::swap(drawn_, next_); }
  // The layer shows nothing of the scene.
  void Forget();

 private:
  LayerDrawing drawn_;  // what the layer shows
  LayerDrawing next_;   // the scene being recorded; swapped with drawn_
  std::vector<std::uint32_t> squares_;
  std::vector<DrawingLine> lines_;
};
