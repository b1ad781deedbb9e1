#include "layer_comparison.h"

#include <algorithm>

#include "paint_threads.h"

namespace {

constexpr double kSquareHalfSize = 2.0;

// A record of fewer lines than twice this stays on the calling thread; each further this many
// may take one more part, as far as kMaxParts.
constexpr std::size_t kLinesPerPart = std::size_t{1} << 16;
constexpr std::size_t kMaxParts = 4;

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
  // Where each waypoint's lines go. The lines' ends are written in place: the vector keeps the
  // size it had two paints ago, so only what it grows by is set first.
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto links = static_cast<std::uint32_t>(waypoints.items[i]->links.items.size());
    next_.waypoints[i].firstLink = total;
    next_.waypoints[i].links = links;
    total += links;
  }
  next_.targets.resize(total);

  // Parts of about equal lines, as many as the lines call for (a small scene stays on the
  // calling thread).
  const int parts =
      partSetting_ > 0
          ? static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(partSetting_), 1,
                                                     std::max<std::size_t>(n, 1)))
          : static_cast<int>(std::clamp<std::size_t>(
                std::min<std::size_t>(total / kLinesPerPart,
                                      static_cast<std::size_t>(PaintThreads())),
                1, kMaxParts));
  if (parts_.size() < static_cast<std::size_t>(parts)) parts_.resize(static_cast<std::size_t>(parts));
  used_ = static_cast<std::size_t>(parts);
  std::size_t from = 0;
  for (int k = 0; k < parts; ++k) {
    Part& part = parts_[static_cast<std::size_t>(k)];
    const std::uint64_t upTo = std::uint64_t{total} * static_cast<std::uint64_t>(k + 1) /
                               static_cast<std::uint64_t>(parts);
    std::size_t to = from;
    while (to < n && (k == parts - 1 || next_.waypoints[to].firstLink < upTo)) ++to;
    part.from = from;
    part.to = to;
    from = to;
  }
  RunInParts(parts, [&](int k) { RecordPart(waypoints, compare, parts_[static_cast<std::size_t>(k)]); });
  if (!compare) return false;

  bool aligned = true;
  bool kept = n >= drawn_.waypoints.size();
  for (std::size_t k = 0; k < used_; ++k) {
    aligned = aligned && parts_[k].aligned;
    kept = kept && parts_[k].kept;
  }
  if (!aligned) return CompareInOrder();
  if (!kept) return false;
  for (std::size_t k = 0; k < used_; ++k) {
    squares_.insert(squares_.end(), parts_[k].squares.begin(), parts_[k].squares.end());
    lines_.insert(lines_.end(), parts_[k].lines.begin(), parts_[k].lines.end());
  }
  return true;
}

void LayerComparison::RecordPart(const NumberedList<Waypoint>& waypoints, bool compare,
                                 Part& part) {
  part.squares.clear();
  part.lines.clear();
  part.kept = true;
  part.aligned = true;
  PixelPoint* const targets = next_.targets.data();
  const std::size_t drawnCount = drawn_.waypoints.size();
  for (std::size_t i = part.from; i < part.to; ++i) {
    const Waypoint& w = *waypoints.items[i];
    const float x = w.position.x;
    const float z = w.position.z;
    DrawnWaypoint& d = next_.waypoints[i];
    d.square = RECT{Pixel(x, -kSquareHalfSize), Pixel(z, -kSquareHalfSize),
                    Pixel(x, kSquareHalfSize), Pixel(z, kSquareHalfSize)};
    d.origin = PixelPoint{Pixel(x), Pixel(z)};
    const auto& links = w.links.items;
    PixelPoint* const out = targets + d.firstLink;
    for (std::size_t j = 0; j < d.links; ++j) {
      const Vec3& t = links[j]->target->position;
      out[j] = PixelPoint{PixelOf(t.x), PixelOf(t.z)};
    }
    if (!compare || !part.kept || !part.aligned) continue;

    const auto index = static_cast<std::uint32_t>(i);
    if (i < drawnCount) {
      const DrawnWaypoint& old = drawn_.waypoints[i];
      if (!SameRect(old.square, d.square) || !(old.origin == d.origin)) {
        part.aligned = false;
        continue;
      }
      if (!CompareLines(index, old, part.lines)) part.kept = false;
    } else {
      part.squares.push_back(index);
      for (std::uint32_t j = d.firstLink; j < d.firstLink + d.links; ++j)
        part.lines.push_back(DrawingLine{index, j});
    }
  }
}

bool LayerComparison::CompareLines(std::uint32_t i, const DrawnWaypoint& old,
                                   std::vector<DrawingLine>& lines) const {
  const DrawnWaypoint& d = next_.waypoints[i];
  const PixelPoint* const targets = next_.targets.data();
  const std::uint32_t end = d.firstLink + d.links;
  const PixelPoint* q = drawn_.targets.data() + old.firstLink;
  // Mostly the lines drawn are all there, first and in the same order: those after them were
  // added.
  if (old.links <= d.links &&
      std::equal(q, q + old.links, targets + d.firstLink,
                 [](const PixelPoint& a, const PixelPoint& b) { return a == b; })) {
    for (std::uint32_t j = d.firstLink + old.links; j < end; ++j) lines.push_back(DrawingLine{i, j});
    return true;
  }
  const PixelPoint* const qEnd = q + old.links;
  for (std::uint32_t j = d.firstLink; j < end; ++j) {
    if (q != qEnd && *q == targets[j]) {
      ++q;
    } else {
      lines.push_back(DrawingLine{i, j});
    }
  }
  return q == qEnd;
}

bool LayerComparison::CompareInOrder() {
  // Drawn waypoints are matched in order, a recorded waypoint that matches none being new.
  squares_.clear();
  lines_.clear();
  std::size_t p = 0;
  for (std::size_t i = 0; i < next_.waypoints.size(); ++i) {
    const DrawnWaypoint& d = next_.waypoints[i];
    const auto index = static_cast<std::uint32_t>(i);
    if (p < drawn_.waypoints.size() && SameRect(drawn_.waypoints[p].square, d.square) &&
        drawn_.waypoints[p].origin == d.origin) {
      if (!CompareLines(index, drawn_.waypoints[p++], lines_)) return false;
    } else {
      squares_.push_back(index);
      for (std::uint32_t j = d.firstLink; j < d.firstLink + d.links; ++j)
        lines_.push_back(DrawingLine{index, j});
    }
  }
  return p == drawn_.waypoints.size();
}
