/*
 * Colours a heatmap's cells and draws the bar that explains them, both running viridis backwards
 * so that a shade on the map can be found on the bar.
 */
#include "pictures/heat_cells.h"

#include <string>

#include "lab/number_text.h"
#include "pictures/overlay.h"
#include "pictures/picture_strip.h"

// Position 0 gives entry 255 and position 1 gives entry 0.
std::uint32_t HeatShade(double t) { return ViridisEntry(kViridisEntries - 1 - ViridisIndex(t)); }

double HeatPosition(double v, double lo, double hi) { return hi > lo ? (v - lo) / (hi - lo) : 0.0; }

void DrawHeatCells(Surface& picture, const HeatGrid& grid, std::span<const std::uint32_t> colours,
                   VectorDrawing* listed) {
  // Needs a colour for each cell, and cells that lie inside the picture, because the pixels are
  // written directly without a clip.
  for (std::size_t i = 0; i < grid.Count(); ++i) {
    const HeatCell c = grid.Cell(i);
    const std::uint32_t fill = colours[i];
    if (listed != nullptr) listed->Fill(c.left, c.top, c.right, c.bottom, fill);
    for (LONG y = c.top; y < c.bottom; ++y) {
      std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
      for (LONG x = c.left; x < c.right; ++x)
        if (row[x] == overlay_colour::kWhite) row[x] = fill;
    }
  }
}

void DrawColourBar(Surface& picture, LONG left, LONG top, double lo, double hi,
                   VectorDrawing* listed) {
  Overlay o(picture);
  o.ListInto(listed);
  const LONG barTop = top + 4;
  for (LONG i = 0; i < kColourBarWidth; ++i)
    o.Fill(left + i, barTop, left + i + 1, barTop + kStripLine - 8,
           ViridisEntry(kViridisEntries - 1 - i));
  const std::string low = NumberText(lo), high = NumberText(hi);
  o.Text(left, top + kStripLine, low);
  // The high value is set back by its own width so that it ends flush with the bar.
  o.Text(left + kColourBarWidth - Overlay::TextWidth(high), top + kStripLine, high);
}
