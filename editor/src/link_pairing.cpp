#include "link_pairing.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// Lines are paired in scenes of at most this many waypoints (a bit per pair of them).
constexpr std::size_t kMaxPairedWaypoints = 4096;
constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

}  // namespace

void LinkPairing::MakeStrokes(const NumberedList<Waypoint>& waypoints, const LayerDrawing& drawing,
                              const std::vector<DrawingLine>& lines, bool all, std::int64_t span) {
  strokes_.clear();
  pixels_ = 0;
  const LayerDrawing& d = drawing;
  const std::size_t n = d.waypoints.size();
  const std::size_t count = all ? d.targets.size() : lines.size();
  // Calls visit(line, waypoint, position in targets) for every line to draw.
  auto forEachLine = [&](auto&& visit) {
    if (all) {
      std::size_t k = 0;
      for (std::uint32_t i = 0; i < n; ++i) {
        const DrawnWaypoint& w = d.waypoints[i];
        for (std::uint32_t j = w.firstLink; j < w.firstLink + w.links; ++j) visit(k++, i, j);
      }
    } else {
      for (std::size_t k = 0; k < count; ++k) visit(k, lines[k].waypoint, lines[k].target);
    }
  };
  auto add = [&](const PixelPoint& from, const PixelPoint& to, bool reverse) {
    if (from == to) return;
    strokes_.push_back(Stroke{from, to, reverse});
    const std::int64_t dx = std::abs(std::int64_t{to.x} - from.x);
    const std::int64_t dz = std::abs(std::int64_t{to.z} - from.z);
    pixels_ += static_cast<std::uint64_t>(std::min(std::max(dx, dz), span));
  };

  if (n < 2 || n > kMaxPairedWaypoints) {
    forEachLine([&](std::size_t, std::uint32_t i, std::uint32_t j) {
      add(d.waypoints[i].origin, d.targets[j], false);
    });
    return;
  }

  // The waypoints by address, for the index of each line's target.
  const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, 2 * n));
  indexSlots_.assign(capacity, {nullptr, kNoIndex});
  const int shift = 64 - std::countr_zero(capacity);
  auto slot = [&](const Waypoint* w) {
    return static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(w) >> 4) * 0x9E3779B97F4A7C15ull >> shift);
  };
  for (std::uint32_t i = 0; i < n; ++i) {
    const Waypoint* w = waypoints.items[i].get();
    std::size_t s = slot(w);
    while (indexSlots_[s].first != nullptr) s = (s + 1) & (capacity - 1);
    indexSlots_[s] = {w, i};
  }
  auto indexOf = [&](const Waypoint* w) {
    for (std::size_t s = slot(w);; s = (s + 1) & (capacity - 1)) {
      if (indexSlots_[s].first == w) return indexSlots_[s].second;
      if (indexSlots_[s].first == nullptr) return kNoIndex;
    }
  };

  // Which waypoint has a line to which, among the lines to draw.
  lineTargetIndex_.resize(count);
  linked_.assign((n * n + 63) / 64, 0);
  forEachLine([&](std::size_t k, std::uint32_t i, std::uint32_t j) {
    const Link& link = *waypoints.items[i]->links.items[j - d.waypoints[i].firstLink];
    const std::uint32_t t = indexOf(link.target);
    lineTargetIndex_[k] = t;
    if (t != kNoIndex) {
      const std::size_t bit = std::size_t{i} * n + t;
      linked_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  });
  // A line whose target has a line back is drawn with it, from the earlier waypoint.
  forEachLine([&](std::size_t k, std::uint32_t i, std::uint32_t j) {
    const std::uint32_t t = lineTargetIndex_[k];
    bool back = false;
    if (t != kNoIndex && t != i) {
      const std::size_t bit = std::size_t{t} * n + i;
      back = (linked_[bit / 64] >> (bit % 64) & 1) != 0;
    }
    if (back && i > t) return;
    add(d.waypoints[i].origin, d.targets[j], back);
  });
}
