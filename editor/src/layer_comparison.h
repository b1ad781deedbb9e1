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
//
// A scene of many links is recorded in parts of its waypoints, each on a thread of its own
// (paint_threads.h), each comparing its waypoints with the drawn ones at the same places; when
// any of those differ (a waypoint came or went before the end), the comparison in order is
// made again over the whole record on the calling thread.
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

  // How many parts a record is split into: 0, the default, chooses by the lines, at most four
  // and at most the machine's cores; more asks for that many (at most the waypoints).
  void SetParts(int parts) { partSetting_ = parts < 0 ? 0 : parts; }
  // How many parts the last Record was made in.
  int Parts() const { return static_cast<int>(used_); }

  // The scene as last recorded is now what the layer shows.
  void Commit() { std::swap(drawn_, next_); }
  // The layer shows nothing of the scene.
  void Forget();

 private:
  // What one part found of its waypoints [from, to): what the layer lacks of them, whether
  // all it shows of them is still there, and whether every one of them below the count drawn
  // is at the drawn one's place.
  struct Part {
    std::size_t from = 0;
    std::size_t to = 0;
    std::vector<std::uint32_t> squares;
    std::vector<DrawingLine> lines;
    bool kept = true;
    bool aligned = true;
  };

  // Records the waypoints of part, comparing each with the drawn one at its place.
  void RecordPart(const NumberedList<Waypoint>& waypoints, bool compare, Part& part);
  // Compares the whole record in order with what the layer shows, filling the lists.
  bool CompareInOrder();
  // Compares recorded waypoint i with drawn waypoint old, whose square and origin match, adding
  // the lines the layer lacks; false when some drawn line is no longer there.
  bool CompareLines(std::uint32_t i, const DrawnWaypoint& old, std::vector<DrawingLine>& lines) const;

  LayerDrawing drawn_;  // what the layer shows
  LayerDrawing next_;   // the scene being recorded; swapped with drawn_
  std::vector<std::uint32_t> squares_;
  std::vector<DrawingLine> lines_;
  std::vector<Part> parts_;
  std::size_t used_ = 0;
  int partSetting_ = 0;
};
