/*
 * Records the live waypoints into next_ and, in the same pass, matches them against drawn_ with a
 * cursor that only moves forward. The indices in squares_ and lines_ refer to next_, so a caller
 * must use them with Recorded() before Commit() swaps the two drawings. Clearing and swapping the
 * vectors, rather than making new ones, lets their memory serve later recordings.
 */
#include "layer_comparison.h"

namespace {

constexpr double kSquareHalfSize = 2.0;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// With nothing left to match, the next comparing Record succeeds and lists the whole scene as
// missing.
void LayerComparison::Forget() {
  drawn_.waypoints.clear();
  drawn_.targets.clear();
}

bool LayerComparison::Record(const NumberedList<Waypoint>& waypoints, bool compare) {
  next_.waypoints.clear();
  next_.targets.clear();
  squares_.clear();
  lines_.clear();
  next_.waypoints.reserve(waypoints.items.size());
  next_.targets.reserve(drawn_.targets.size());

  // What was drawn must appear again, in the same order, among what is there now: drawn
  // waypoints are matched in order, and the drawn lines of a matched waypoint in order among
  // its present ones. What is left over was added.
  bool kept = compare;
  std::size_t p = 0;
  for (const auto& item : waypoints.items) {
    const Waypoint& w = *item;
    const float x = w.position.x;
    const float z = w.position.z;
    DrawnWaypoint d;
    d.square = RECT{Pixel(x, -kSquareHalfSize), Pixel(z, -kSquareHalfSize),
                    Pixel(x, kSquareHalfSize), Pixel(z, kSquareHalfSize)};
    d.origin = PixelPoint{Pixel(x), Pixel(z)};
    d.firstLink = static_cast<std::uint32_t>(next_.targets.size());
    d.links = static_cast<std::uint32_t>(w.links.items.size());
    for (const auto& link : w.links.items) {
      const Vec3& t = link->target->position;
      next_.targets.push_back(PixelPoint{Pixel(t.x), Pixel(t.z)});
    }
    const auto index = static_cast<std::uint32_t>(next_.waypoints.size());
    next_.waypoints.push_back(d);
    if (!kept) continue;

    const std::uint32_t end = d.firstLink + d.links;
    if (p < drawn_.waypoints.size() && SameRect(drawn_.waypoints[p].square, d.square) &&
        drawn_.waypoints[p].origin == d.origin) {
      const DrawnWaypoint& old = drawn_.waypoints[p++];
      const PixelPoint* q = drawn_.targets.data() + old.firstLink;
      const PixelPoint* const qEnd = q + old.links;
      // If A, C were drawn and A, B, C are present, only B is listed. If C, A are present, C is
      // listed, A matches, and the drawn C is left over, which forces a full redraw.
      for (std::uint32_t j = d.firstLink; j < end; ++j) {
        if (q != qEnd && *q == next_.targets[j]) {
          ++q;
        } else {
          lines_.push_back(DrawingLine{index, j});
        }
      }
      if (q != qEnd) kept = false;
    } else {
      squares_.push_back(index);
      for (std::uint32_t j = d.firstLink; j < end; ++j) lines_.push_back(DrawingLine{index, j});
    }
  }
  // A drawn waypoint still unmatched here has gone, moved or changed its order.
  return kept && p == drawn_.waypoints.size();
}
