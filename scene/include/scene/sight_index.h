#pragma once

#include <cstdint>
#include <vector>

#include "scene/obstacle_set.h"

// The obstacles as the crossing test sees them (ends truncated to int32), with a uniform grid
// over them so that a sight test examines only the obstacles near the sight segment. The
// waypoint graph keeps one and syncs it with the live obstacles before each operation, since
// anyone may change the obstacle set.
class SightIndex {
 public:
  SightIndex();

  // Compares the index with the obstacles' current truncated ends; on any difference (count,
  // order or value) rebuilds it and takes a new epoch. O(obstacles) when nothing changed.
  void Sync(const ObstacleSet& obstacles);
  // Names the obstacle state the index holds; unique in the process, never 0.
  std::uint64_t Epoch() const { return epoch_; }

  // Whether any obstacle blocks the sight from (wx, wz) to (ox, oz), truncated coordinates:
  // exactly the answer of testing every obstacle of the synced state in turn.
  bool Blocked(std::int32_t wx, std::int32_t wz, std::int32_t ox, std::int32_t oz);

 private:
  struct Ends {
    std::int32_t ax, ay, bx, by;
    bool operator==(const Ends&) const = default;
  };

  void Rebuild();
  // Calls visit(cell) for every grid cell that meets the segment thickened by one unit, and a
  // few more; stops and returns true as soon as visit does.
  template <typename Visit>
  bool ForEachCell(double x0, double z0, double x1, double z1, Visit&& visit) const;

  std::uint64_t epoch_;
  // Every obstacle in the set's order, as last synced.
  std::vector<Ends> snapshot_;
  // Obstacles of nonzero length (one of zero length never blocks) with every end within
  // kNearLimit, which the grid holds, and the others, which every test examines.
  std::vector<Ends> near_;
  std::vector<Ends> far_;

  std::int64_t originX_ = 0;
  std::int64_t originZ_ = 0;
  double cellSize_ = 1.0;
  double inverseCellSize_ = 1.0;
  std::int64_t columns_ = 0;
  std::int64_t rows_ = 0;
  // Cell c holds the near obstacles cellItems_[cellStart_[c] .. cellStart_[c + 1]).
  std::vector<std::uint32_t> cellStart_;
  std::vector<std::uint32_t> cellItems_;
  // Marks the obstacles already tested for the current sight segment.
  std::vector<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;
  // The near obstacle that blocked the last blocked sight, or past the end of near_.
  std::size_t lastBlocker_ = 0;
};
