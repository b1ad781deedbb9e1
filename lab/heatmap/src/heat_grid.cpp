/*
 * Divides an area into square cells and derives a cell's position, pixel bounds and centre click
 * from its index alone, storing no cells.
 */
#include "lab/heatmap/heat_grid.h"

#include <algorithm>
#include <cassert>

// Counts round up: width 105 with cell 10 gives 114 / 10 = 11 columns, the last 5 pixels wide.
HeatGrid::HeatGrid(std::int32_t width, std::int32_t height, std::int32_t cell)
    : width_(width),
      height_(height),
      cell_(cell),
      columns_((width + cell - 1) / cell),
      rows_((height + cell - 1) / cell) {
  assert(width >= 1 && height >= 1 && cell >= 1);
}

HeatCell HeatGrid::Cell(std::size_t i) const {
  HeatCell c;
  c.column = static_cast<std::int32_t>(i % static_cast<std::size_t>(columns_));
  c.row = static_cast<std::int32_t>(i / static_cast<std::size_t>(columns_));
  c.left = c.column * cell_;
  c.top = c.row * cell_;
  c.right = std::min(width_, c.left + cell_);
  c.bottom = std::min(height_, c.top + cell_);
  c.x = c.left + (c.right - c.left) / 2;
  c.y = c.top + (c.bottom - c.top) / 2;
  return c;
}
