#pragma once
// The pieces of a heatmap: cells coloured by viridis where the editor's painting shows its white
// ground (so the scene stays drawn over them), and the colour bar that reads the colours back as
// numbers.

#include <cstddef>
#include <cstdint>
#include <span>

#include "lab/heatmap/heat_grid.h"
#include "pictures/overlay_colour.h"
#include "pictures/viridis.h"
#include "platform/surface.h"
#include "platform/vector_drawing.h"
#include "platform/types.h"

// The colour of t in [0, 1], viridis run from its bright end: yellow for the smallest figures,
// dark blue for the largest, so that the scene's black lines show on the common case.
std::uint32_t HeatShade(double t);

// The position of v in [lo, hi] as the colours read it; 0 when the range is one value.
double HeatPosition(double v, double lo, double hi);

// The colour of a cell without a figure.
inline constexpr std::uint32_t kNoFigureColour = overlay_colour::kGrey;

// Colours each cell of grid (colours by the grid's cells, by rows) onto picture, whose top left
// is the grid's: only the pixels that hold the editor's white ground.
// With listed given, each cell is also listed there as a fill of its colour.
void DrawHeatCells(Surface& picture, const HeatGrid& grid, std::span<const std::uint32_t> colours,
                   VectorDrawing* listed = nullptr);

// The colour bar, a pixel column per entry from the smallest figure's to the largest's, in the
// line of text at (left, top), and its end values, lo and hi, on the line below it.
inline constexpr LONG kColourBarWidth = kViridisEntries;
void DrawColourBar(Surface& picture, LONG left, LONG top, double lo, double hi,
                   VectorDrawing* listed = nullptr);
