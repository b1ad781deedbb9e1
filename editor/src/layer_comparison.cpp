#include "layer_comparison.h"

#include <algorithm>

namespace {

constexpr double kSquareHalfSize = 2.0;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void LayerComparison::Forget() {
  drawn_.waypoints.clear();
  drawn_.targets.clear();
}

namespace {

// Pixel(coordinate) for a float: the truncation of a value inside the int32 range is the
// conversion itself; NaN and the values beyond go the one general way.
inline std::int32_t PixelOf(float coordinate) {
  if (coordinate > -2147483648.0f && coordinate < 2147483648.0f)
    return static_cast<std::int32_t>(coordinate);
  return Pixel(coordinate);
}

}  // namespace

bool LayerComparison::Record(const NumberedList<Waypoint>& waypoints, bool compare) {
  squares_.clear();
  lines_.clear();
  const std::size_t n = waypoints.items.size();
  next_.waypoints.resize(n);
  // The lines' ends are written in place: the vector keeps the size it had two paints ago, so
  // only what it grows by is set first.
  std::size_t total = 0;
  for (const auto& item : waypoints.items) total += item->links.items.size();
  next_.targets.resize(total);
  PixelPoint* const targets = next_.targets.data();

  // What was drawn must appear again, in the same order, among what is there now: drawn
  // waypoints are matched in order, and the drawn lines of a matched waypoint in order among
  // its present ones. What is left over was added.
  bool kept = compare;
  std::size_t p = 0;
  std::uint32_t firstLink = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Waypoint& w = *waypoints.items[i];
    const float x = w.position.x;
    const float z = w.position.z;
    DrawnWaypoint& d = next_.waypoints[i];
    d.square = RECT{Pixel(x, -kSquareHalfSize), Pixel(z, -kSquareHalfSize),
                    Pixel(x, kSquareHalfSize), Pixel(z, kSquareHalfSize)};
    d.origin = PixelPoint{Pixel(x), Pixel(z)};
    d.firstLink = firstLink;
    const auto& links = w.links.items;
    d.links = static_cast<std::uint32_t>(links.size());
    PixelPoint* const out = targets + firstLink;
    for (std::size_t j = 0; j < links.size(); ++j) {
      const Vec3& t = links[j]->target->position;
      out[j] = PixelPoint{PixelOf(t.x), PixelOf(t.z)};
    }
    firstLink += d.links;
    const auto index = static_cast<std::uint32_t>(i);
    if (!kept) continue;

    const std::uint32_t end = d.firstLink + d.links;
    if (p < drawn_.waypoints.size() && SameRect(drawn_.waypoints[p].square, d.square) &&
        drawn_.waypoints[p].origin == d.origin) {
      const DrawnWaypoint& old = drawn_.waypoints[p++];
      const PixelPoint* q = drawn_.targets.data() + old.firstLink;
      // Mostly the lines drawn are all there, first in the same order: those after them were
      // added.
      if (old.links <= d.links &&
          std::equal(q, q + old.links, targets + d.firstLink,
                     [](const PixelPoint& a, const PixelPoint& b) { return a == b; })) {
        for (std::uint32_t j = d.firstLink + old.links; j < end; ++j)
          lines_.push_back(DrawingLine{index, j});
        continue;
      }
      const PixelPoint* const qEnd = q + old.links;
      for (std::uint32_t j = d.firstLink; j < end; ++j) {
        if (q != qEnd && *q == targets[j]) {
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
  return kept && p == drawn_.waypoints.size();
}
