#pragma once
// The oracle of the published optimum: the shortest 8-connected path between two cells of a
// grid map that cuts no corner (a diagonal move needs both cells beside it passable), a straight
// move 1 and a diagonal sqrt 2. Lengths are kept exact, as counts of straight and diagonal moves,
// and compared exactly; written independently of the lab, for making scenario files and for
// the tests.

#include <cstdint>
#include <cmath>
#include <optional>
#include <queue>
#include <vector>

#include "lab/grid/grid_map.h"

struct OctileLength {
  std::int64_t straight = 0;
  std::int64_t diagonal = 0;

  double Value() const {
    return static_cast<double>(straight) + static_cast<double>(diagonal) * std::sqrt(2.0);
  }
  // straight + diagonal * sqrt 2 < the other's, exactly.
  bool operator<(const OctileLength& o) const {
    const std::int64_t a = straight - o.straight;  // a < b * sqrt 2 ?
    const std::int64_t b = o.diagonal - diagonal;
    if (b >= 0) return a < 0 || a * a < 2 * b * b;
    return a < 0 && a * a > 2 * b * b;
  }
  bool operator==(const OctileLength&) const = default;
};

inline std::optional<OctileLength> OctileShortest(const GridMap& map, std::int32_t sx,
                                                  std::int32_t sy, std::int32_t gx,
                                                  std::int32_t gy) {
  if (!map.Passable(sx, sy) || !map.Passable(gx, gy)) return std::nullopt;
  const auto index = [&](std::int64_t x, std::int64_t y) {
    return static_cast<std::size_t>(y * map.width + x);
  };
  const std::size_t n = static_cast<std::size_t>(map.width) * map.height;
  std::vector<std::optional<OctileLength>> best(n);
  std::vector<std::uint8_t> done(n, 0);
  struct Entry {
    OctileLength length;
    std::int32_t x, y;
    bool operator>(const Entry& o) const { return o.length < length; }
  };
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
  best[index(sx, sy)] = OctileLength{};
  heap.push({OctileLength{}, sx, sy});
  while (!heap.empty()) {
    const Entry e = heap.top();
    heap.pop();
    if (done[index(e.x, e.y)]) continue;
    done[index(e.x, e.y)] = 1;
    if (e.x == gx && e.y == gy) return e.length;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0) continue;
        const std::int32_t x = e.x + dx, y = e.y + dy;
        if (!map.Passable(x, y)) continue;
        if (dx != 0 && dy != 0 && (!map.Passable(e.x + dx, e.y) || !map.Passable(e.x, e.y + dy)))
          continue;
        OctileLength next = e.length;
        (dx != 0 && dy != 0 ? next.diagonal : next.straight) += 1;
        std::optional<OctileLength>& b = best[index(x, y)];
        if (!b || next < *b) {
          b = next;
          heap.push({next, x, y});
        }
      }
    }
  }
  return std::nullopt;
}
