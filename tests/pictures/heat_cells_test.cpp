// The heatmaps' pieces: the shades, the cells under the scene, and the colour bar.

#include "pictures/heat_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "pictures/heatmap_pictures.h"
#include "platform/system_font.h"
#include "tests/pictures/picture_test_support.h"

namespace {

namespace colour = overlay_colour;

TEST(HeatCells, ShadesRunViridisFromItsBrightEnd) {
  // Viridis' published ends times 255, rounded: (0.993248, 0.906157, 0.143936) and
  // (0.267004, 0.004874, 0.329415).
  EXPECT_EQ(HeatShade(0.0), 0xFDE725u);
  EXPECT_EQ(HeatShade(1.0), 0x440154u);
  EXPECT_EQ(HeatShade(-3.0), 0xFDE725u);
  EXPECT_EQ(HeatShade(0.5), ViridisEntry(127));
  EXPECT_EQ(HeatPosition(3.0, 1.0, 5.0), 0.5);
  EXPECT_EQ(HeatPosition(2.0, 2.0, 2.0), 0.0);
}

TEST(HeatCells, CellsColourOnlyTheWhiteGroundAndTheLastOnesAreCut) {
  // 25 x 12 under cells of 10: columns of 10, 10 and 5 pixels, rows of 10 and 2; five rows of
  // strip below the grid.
  Surface s = Filled(25, 17, colour::kWhite);
  Put(s, 3, 3, colour::kBlack);
  Put(s, 24, 11, colour::kEditorRoute);
  const HeatGrid grid(25, 12, 10);
  const std::vector<std::uint32_t> colours = {0x000001, 0x000002, 0x000003,
                                              0x000004, 0x000005, 0x000006};
  DrawHeatCells(s, grid, colours);
  for (LONG y = 0; y < 17; ++y)
    for (LONG x = 0; x < 25; ++x) {
      std::uint32_t expected = y >= 12 ? colour::kWhite : colours[(y / 10) * 3 + x / 10];
      if (x == 3 && y == 3) expected = colour::kBlack;
      if (x == 24 && y == 11) expected = colour::kEditorRoute;
      ASSERT_EQ(At(s, x, y), expected) << x << "," << y;
    }
}

TEST(HeatCells, TheColourBarReadsFromTheSmallestFigureToTheLargest) {
  Surface s = Filled(300, 60, colour::kWhite);
  DrawColourBar(s, 4, 10, 1.0, 8.5);
  Surface expected = Filled(300, 60, colour::kWhite);
  // A column per entry, from the bright end, in the line's rows 4 to 15.
  for (LONG i = 0; i < 256; ++i)
    for (LONG y = 14; y < 26; ++y) Put(expected, 4 + i, y, ViridisEntry(255 - static_cast<int>(i)));
  // The ends' values on the line below: the smallest at the left, the largest ending at the
  // bar's right edge.
  DrawTextRun(expected, 4, 30, "1", colour::kBlack, &colour::kWhite);
  DrawTextRun(expected, 260 - TextWidth("8.5"), 30, "8.5", colour::kBlack, &colour::kWhite);
  EXPECT_TRUE(s.pixels == expected.pixels);
}

TEST(HeatCells, DetourColoursSpanTheRangeOfTheCellsThatHaveAFigure) {
  std::vector<DetourCell> cells(5);
  for (std::size_t i : {0u, 1u, 3u}) cells[i].detour.value = 1.5 + static_cast<double>(i) / 2;
  const DetourRange range = DetourRangeOf(cells);
  EXPECT_EQ(range.lo, 1.5);
  EXPECT_EQ(range.hi, 3.0);
  EXPECT_EQ(range.missing, 2u);
  // 1.5, 2 and 3 sit at 0, 1/3 and 1 of the range: entries 255, 255 - floor(256 / 3) and 0.
  EXPECT_EQ(DetourColours(cells),
            (std::vector<std::uint32_t>{ViridisEntry(255), ViridisEntry(170), kNoFigureColour,
                                        ViridisEntry(0), kNoFigureColour}));
  // One figure alone is the range's low end.
  std::vector<DetourCell> one(1);
  one[0].detour.value = 7.0;
  EXPECT_EQ(DetourColours(one), (std::vector<std::uint32_t>{ViridisEntry(255)}));
}

}  // namespace
