#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "layer_comparison.h"
#include "scene/numbered_list.h"
#include "scene/waypoint.h"
#include "stroke.h"

// Turns the lines of a drawing into strokes. Two waypoints that link to each other are joined
// by two lines whose pixels differ only at the far end and where the line passes exactly half
// way between two pixels; such a pair becomes one stroke, drawn from the earlier waypoint with
// its line back. A line to its own start lights nothing and makes no stroke.
class LinkPairing {
 public:
  // Makes the strokes of the drawing's lines (every line when all is set, otherwise lines),
  // the drawing recorded from waypoints in their order; span bounds the pixels counted for
  // one line.
  void MakeStrokes(const NumberedList<Waypoint>& waypoints, const LayerDrawing& drawing,
                   const std::vector<DrawingLine>& lines, bool all, std::int64_t span);

  const std::vector<Stroke>& Strokes() const { return strokes_; }
  // About how many pixels the strokes light, each counted at most span.
  std::uint64_t Pixels() const { return pixels_; }

 private:
  std::vector<Stroke> strokes_;
  std::uint64_t pixels_ = 0;
  // Each line's target waypoint by index, the waypoints by address, and which waypoint has a
  // line to which (a bit per pair of indices).
  std::vector<std::uint32_t> lineTargetIndex_;
  std::vector<std::pair<const Waypoint*, std::uint32_t>> indexSlots_;
  std::vector<std::uint64_t> linked_;
};
