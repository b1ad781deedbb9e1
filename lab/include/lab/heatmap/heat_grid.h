#pragma once
// A grid of square cells over a client area, for maps of what a click in each cell would do.
// Cells are `cell` pixels a side, numbered by rows from the top-left corner; the last column
// and row are cut by the area's edge. Each cell stands for the click at its centre pixel, a
// whole client point as the editor's clicks are.

#include <cstddef>
#include <cstdint>

struct HeatCell {
  std::int32_t column = 0;
  std::int32_t row = 0;
  // The pixels [left, right) x [top, bottom).
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  // The click it stands for: (left + (right - left) / 2, top + (bottom - top) / 2).
  std::int32_t x = 0, y = 0;

  std::int64_t Pixels() const {
    return static_cast<std::int64_t>(right - left) * (bottom - top);
  }
};

class HeatGrid {
 public:
  // width, height and cell at least 1.
  HeatGrid(std::int32_t width, std::int32_t height, std::int32_t cell);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t Columns() const { return columns_; }
  std::int32_t Rows() const { return rows_; }
  std::size_t Count() const {
    return static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  }
  // Cell i, by rows.
  HeatCell Cell(std::size_t i) const;

 private:
  std::int32_t width_, height_, cell_;
  std::int32_t columns_, rows_;
};
