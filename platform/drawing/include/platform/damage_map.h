#pragma once
// Which pixels of a surface changed, as spans of columns in each row: up to kSpansPerRow
// disjoint spans a row, kept in order; a further span is joined with the nearest ones. A map may
// say more than changed, never less.

#include <cstdint>
#include <vector>

#include "platform/types.h"

class DamageMap {
 public:
  static constexpr int kSpansPerRow = 8;

  // A map of a width x height surface in which everything changed.
  void Reset(LONG width, LONG height);

  bool All() const { return all_; }
  bool Empty() const;
  // Everything changed; nothing changed.
  void AddAll() { all_ = true; }
  void Clear();

  // The pixels [x0, x1) x [y0, y1) changed (x0 < x1); the box lies inside the surface. Rows of
  // one map may be added from several threads at once as long as they add different rows (and
  // none calls AddAll or Clear meanwhile).
  void AddBox(LONG x0, LONG y0, LONG x1, LONG y1) {
    if (all_) return;
    for (LONG y = y0; y < y1; ++y) rows_[static_cast<std::size_t>(y)].Add(x0, x1);
  }
  void AddSpan(LONG y, LONG x0, LONG x1) {
    if (!all_) rows_[static_cast<std::size_t>(y)].Add(x0, x1);
  }
  // Adds everything other holds (a map of the same size).
  void Merge(const DamageMap& other);

  // Calls visit(y, x0, x1) for every span of changed columns, row by row from the top.
  template <typename Visit>
  void ForEachRun(Visit&& visit) const {
    ForEachRunIn(0, height_, visit);
  }
  // The same for the rows [y0, y1) only.
  template <typename Visit>
  void ForEachRunIn(LONG y0, LONG y1, Visit&& visit) const {
    for (LONG y = y0; y < y1; ++y) {
      if (all_) {
        if (width_ > 0) visit(y, LONG{0}, width_);
        continue;
      }
      const Row& row = rows_[static_cast<std::size_t>(y)];
      for (int k = 0; k < row.count; ++k) visit(y, row.x0[k], row.x1[k]);
    }
  }
  // Rectangles that together cover what changed: one per span, a span repeated on the rows
  // below it joined into one rectangle.
  void AppendRects(std::vector<RECT>& rects) const;

 private:
  struct Row {
    std::int32_t count = 0;
    std::int32_t x0[kSpansPerRow];
    std::int32_t x1[kSpansPerRow];
    void Add(std::int32_t from, std::int32_t to);
    bool operator==(const Row& other) const;
  };

  LONG width_ = 0;
  LONG height_ = 0;
  bool all_ = true;
  // One per row while not all_ (and never touched while all_).
  std::vector<Row> rows_;
};
