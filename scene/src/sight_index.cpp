#include "scene/sight_index.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "crossing.h"
#include "scene/sight_memo.h"
#include "scene/truncate.h"

namespace {

// Below this many near obstacles a plain loop beats walking the grid.
constexpr std::size_t kGridFrom = 8;
// Grid cells per near obstacle, and the bounds on a cell's side and on cells per axis.
constexpr double kCellsPerObstacle = 4.0;
constexpr double kSmallestCell = 8.0;
constexpr std::int64_t kMostCellsPerAxis = 1024;

// How far every walked shape reaches beyond its segment. s and t are rounded to float, so a
// blocking answer lets the lines' exact crossing lie past a segment's end by up to about 2^-24
// of its length: under 0.2 for near coordinates. One unit of reach keeps that crossing in a
// cell that both the obstacle's walk and the sight's walk visit, with room to spare.
constexpr double kReach = 1.0;

bool IsNear(std::int32_t v) { return v >= -kNearLimit && v <= kNearLimit; }

// floor() for the grid's small values (well within int64), without a library call.
std::int64_t Floor(double v) {
  const auto t = static_cast<std::int64_t>(v);
  return t - (v < static_cast<double>(t));
}

}  // namespace

SightIndex::SightIndex() : epoch_(NewSightSerial()) {}

void SightIndex::Sync(const ObstacleSet& obstacles) {
  const auto& items = obstacles.items;
  bool same = snapshot_.size() == items.size();
  for (std::size_t i = 0; same && i < items.size(); ++i) {
    const Obstacle& o = *items[i];
    const Ends e{TruncateToInt32(o.x1), TruncateToInt32(o.y1), TruncateToInt32(o.x2),
                 TruncateToInt32(o.y2)};
    same = e == snapshot_[i];
  }
  if (same) return;
  snapshot_.clear();
  for (const auto& item : items) {
    const Obstacle& o = *item;
    snapshot_.push_back({TruncateToInt32(o.x1), TruncateToInt32(o.y1), TruncateToInt32(o.x2),
                         TruncateToInt32(o.y2)});
  }
  epoch_ = NewSightSerial();
  Rebuild();
}

void SightIndex::Rebuild() {
  near_.clear();
  far_.clear();
  for (const Ends& e : snapshot_) {
    if (e.ax == e.bx && e.ay == e.by) continue;
    if (IsNear(e.ax) && IsNear(e.ay) && IsNear(e.bx) && IsNear(e.by)) {
      near_.push_back(e);
    } else {
      far_.push_back(e);
    }
  }
  stamps_.assign(near_.size(), 0);
  stamp_ = 0;
  lastBlocker_ = 0;
  cellStart_.clear();
  cellItems_.clear();
  columns_ = rows_ = 0;
  if (near_.size() < kGridFrom) return;

  std::int64_t minX = near_[0].ax, maxX = minX, minZ = near_[0].ay, maxZ = minZ;
  for (const Ends& e : near_) {
    minX = std::min({minX, std::int64_t{e.ax}, std::int64_t{e.bx}});
    maxX = std::max({maxX, std::int64_t{e.ax}, std::int64_t{e.bx}});
    minZ = std::min({minZ, std::int64_t{e.ay}, std::int64_t{e.by}});
    maxZ = std::max({maxZ, std::int64_t{e.ay}, std::int64_t{e.by}});
  }
  // Two units of room around the obstacles: every thickened obstacle and every crossing that
  // can block lies inside the grid.
  minX -= 2;
  minZ -= 2;
  maxX += 2;
  maxZ += 2;
  const double width = static_cast<double>(maxX - minX);
  const double height = static_cast<double>(maxZ - minZ);
  double cell = std::sqrt(width * height / (kCellsPerObstacle * static_cast<double>(near_.size())));
  cell = std::max({cell, kSmallestCell, width / kMostCellsPerAxis, height / kMostCellsPerAxis});
  cell = std::ceil(cell);
  originX_ = minX;
  originZ_ = minZ;
  cellSize_ = cell;
  inverseCellSize_ = 1.0 / cell;
  columns_ = static_cast<std::int64_t>(width / cell) + 1;
  rows_ = static_cast<std::int64_t>(height / cell) + 1;

  // Two passes: count the obstacles per cell, then place them, each cell's in set order. A walk
  // names each cell at most once (one run of rows per column).
  std::vector<std::uint32_t> count(static_cast<std::size_t>(columns_ * rows_), 0);
  for (const Ends& e : near_) {
    ForEachCell(e.ax, e.ay, e.bx, e.by, [&](std::int64_t c) {
      ++count[static_cast<std::size_t>(c)];
      return false;
    });
  }
  cellStart_.assign(count.size() + 1, 0);
  for (std::size_t c = 0; c < count.size(); ++c) cellStart_[c + 1] = cellStart_[c] + count[c];
  cellItems_.assign(cellStart_.back(), 0);
  std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < near_.size(); ++i) {
    const Ends& e = near_[i];
    ForEachCell(e.ax, e.ay, e.bx, e.by, [&](std::int64_t c) {
      cellItems_[fill[static_cast<std::size_t>(c)]++] = static_cast<std::uint32_t>(i);
      return false;
    });
  }
}

template <typename Visit>
bool SightIndex::ForEachCell(double x0, double z0, double x1, double z1, Visit&& visit) const {
  // Walked from the first end on: a sight is most often blocked near where it starts, where
  // obstacles cover the widest angle.
  const bool backward = x0 > x1;
  if (backward) {
    std::swap(x0, x1);
    std::swap(z0, z1);
  }
  const double ox = static_cast<double>(originX_);
  const double oz = static_cast<double>(originZ_);
  std::int64_t c0 = Floor((x0 - kReach - ox) * inverseCellSize_);
  std::int64_t c1 = Floor((x1 + kReach - ox) * inverseCellSize_);
  if (c1 < 0 || c0 >= columns_) return false;
  c0 = std::max<std::int64_t>(c0, 0);
  c1 = std::min<std::int64_t>(c1, columns_ - 1);
  const bool vertical = x1 == x0;
  const double slope = vertical ? 0.0 : (z1 - z0) / (x1 - x0);
  // Rows run the way the walk goes: down the column when z falls along it.
  const bool down = backward ? z0 < z1 : z1 < z0;
  for (std::int64_t k = 0; k <= c1 - c0; ++k) {
    const std::int64_t c = backward ? c1 - k : c0 + k;
    // The part of the segment whose x lies within reach of this column.
    const double stripLo = ox + static_cast<double>(c) * cellSize_;
    const double a = std::max(stripLo - kReach, x0);
    const double b = std::min(stripLo + cellSize_ + kReach, x1);
    double za = z0, zb = z1;
    if (!vertical) {
      za = z0 + (a - x0) * slope;
      zb = z0 + (b - x0) * slope;
    }
    const double lo = std::min(za, zb) - kReach;
    const double hi = std::max(za, zb) + kReach;
    std::int64_t r0 = Floor((lo - oz) * inverseCellSize_);
    std::int64_t r1 = Floor((hi - oz) * inverseCellSize_);
    if (r1 < 0 || r0 >= rows_) continue;
    r0 = std::max<std::int64_t>(r0, 0);
    r1 = std::min<std::int64_t>(r1, rows_ - 1);
    const std::int64_t column = c * rows_;
    for (std::int64_t r = 0; r <= r1 - r0; ++r) {
      if (visit(column + (down ? r1 - r : r0 + r))) return true;
    }
  }
  return false;
}

bool SightIndex::Blocked(std::int32_t wx, std::int32_t wz, std::int32_t ox, std::int32_t oz) {
  // The same truncated point: the sight direction is zero, so no obstacle blocks.
  if (wx == ox && wz == oz) return false;
  for (const Ends& e : far_) {
    if (CrossingBlocks(e.ax, e.ay, e.bx, e.by, wx, wz, ox, oz)) return true;
  }
  if (!(IsNear(wx) && IsNear(wz) && IsNear(ox) && IsNear(oz))) {
    for (const Ends& e : near_) {
      if (CrossingBlocks(e.ax, e.ay, e.bx, e.by, wx, wz, ox, oz)) return true;
    }
    return false;
  }
  if (columns_ == 0) {
    for (const Ends& e : near_) {
      if (CrossingBlocksNear(e.ax, e.ay, e.bx, e.by, wx, wz, ox, oz)) return true;
    }
    return false;
  }
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
  // The obstacle that blocked the last sight first: sights tested in a row mostly share their
  // first end, and an obstacle near it blocks many of them.
  if (lastBlocker_ < near_.size()) {
    const Ends& e = near_[lastBlocker_];
    stamps_[lastBlocker_] = stamp_;
    if (CrossingBlocksNear(e.ax, e.ay, e.bx, e.by, wx, wz, ox, oz)) return true;
  }
  return ForEachCell(wx, wz, ox, oz, [&](std::int64_t c) {
    const std::uint32_t end = cellStart_[static_cast<std::size_t>(c) + 1];
    for (std::uint32_t k = cellStart_[static_cast<std::size_t>(c)]; k < end; ++k) {
      const std::uint32_t i = cellItems_[k];
      if (stamps_[i] == stamp_) continue;
      stamps_[i] = stamp_;
      const Ends& e = near_[i];
      if (CrossingBlocksNear(e.ax, e.ay, e.bx, e.by, wx, wz, ox, oz)) {
        lastBlocker_ = i;
        return true;
      }
    }
    return false;
  });
}
