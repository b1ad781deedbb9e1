/*
 * Checks GDI-style drawing calls by drawing on small bitmaps and comparing the surface with an
 * expected set of pixels. Fills, lines and copies are tried on cases worked by hand; lines and
 * copies are also compared with slow reference versions that decide one pixel at a time in wide
 * integers. The line reference is itself held to the hand-made cases, which is what lets the
 * random lines rely on it. The last part covers objects and contexts: a selected pen or bitmap
 * cannot be deleted, so the tests select the old object back or delete the context first.
 */
#include "platform/drawing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "canvas.h"
#include "gdi_object.h"
#include "platform/device_context.h"
#include "raster.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kMarker = 0x123456;

using Pixel = std::pair<LONG, LONG>;
using PixelSet = std::set<Pixel>;

// Every pixel of surface: foreground at the pixels of lit, background elsewhere.
void ExpectExactly(const Surface& surface, const PixelSet& lit, std::uint32_t foreground = kBlack,
                   std::uint32_t background = kWhite) {
  // EXPECT rather than ASSERT, so one failing drawing reports each of its wrong pixels. A
  // coordinate in lit that lies outside the surface is not looked up and goes unnoticed, so
  // expected sets must stay within the bitmap.
  for (LONG y = 0; y < surface.height; ++y)
    for (LONG x = 0; x < surface.width; ++x)
      EXPECT_EQ(surface.At(x, y), lit.count({x, y}) ? foreground : background)
          << "pixel (" << x << ", " << y << ")";
}

PixelSet LitPixels(const Surface& surface, std::uint32_t background = kWhite) {
  PixelSet lit;
  for (LONG y = 0; y < surface.height; ++y)
    for (LONG x = 0; x < surface.width; ++x)
      if (surface.At(x, y) != background) lit.insert({x, y});
  return lit;
}

// The pixels of a line inside a width x height bitmap, from the line rule read directly: step i
// along the major axis (0 <= i < major) moves the minor axis by round(i * minor / major), a half
// rounded away from the start. Enumerates only the visible major coordinates, one by one.
PixelSet ReferenceLine(LONG width, LONG height, LONG x0, LONG y0, LONG x1, LONG y1) {
  using Wide = __int128;
  PixelSet lit;
  // Widened before subtracting, since two 32-bit coordinates can lie up to 2^32 - 1 apart.
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) return lit;
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady;
  const std::int64_t minor = xMajor ? ady : adx;
  const std::int64_t sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t a0 = xMajor ? x0 : y0;
  const std::int64_t b0 = xMajor ? y0 : x0;
  const LONG majorSize = xMajor ? width : height;
  const LONG minorSize = xMajor ? height : width;
  for (LONG a = 0; a < majorSize; ++a) {
    // Turns a bitmap coordinate back into a step number: on a line from x = 6 to x = 2, column 5
    // is step (5 - 6) * -1 = 1. Columns before the start give a negative step, and the end point
    // gives i == major, which is left out.
    const std::int64_t i = (a - a0) * sa;
    if (i < 0 || i >= major) continue;
    // Adding half the divisor before the division rounds a half up. From (0, 0) to (4, 2), major 4
    // and minor 2, step 1 gives (4 + 4) / 8 = 1, step 2 gives 12 / 8 = 1 and step 3 gives 16 / 8 =
    // 2. The product can reach about 2^65, hence the 128-bit type.
    const Wide k = (Wide{2} * i * minor + major) / (Wide{2} * major);
    // The sign is applied after rounding, which sends a half away from the start on lines towards
    // smaller coordinates too.
    const Wide b = b0 + sb * k;
    if (b < 0 || b >= minorSize) continue;
    const LONG bb = static_cast<LONG>(b);
    lit.insert(xMajor ? Pixel{a, bb} : Pixel{bb, a});
  }
  return lit;
}

// --- FillRect -------------------------------------------------------------------------------

TEST(FillRect, FillsLeftAndTopEdgesButNotRightAndBottom) {
  struct Case {
    RECT rect;
    PixelSet lit;
  };
  const Case cases[] = {
      {{1, 1, 3, 3}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {{0, 0, 1, 1}, {{0, 0}}},
      {{4, 3, 5, 4}, {{4, 3}}},                                   // bottom-right corner
      {{3, 0, 9, 1}, {{3, 0}, {4, 0}}},                           // cut at the right edge
      {{-5, -5, 1, 2}, {{0, 0}, {0, 1}}},                         // cut at the top-left
      {{2, 2, 2, 4}, {}},                                         // right == left
      {{2, 3, 4, 3}, {}},                                         // bottom == top
      {{3, 1, 1, 3}, {}},                                         // right < left
      {{1, 3, 3, 1}, {}},                                         // bottom < top
      {{5, 0, 9, 4}, {}},                                         // beyond the right edge
      {{0, -3, 5, 0}, {}},                                        // above the top
      {{INT_MIN, 2, INT_MAX, 3}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {{INT_MAX, INT_MIN, INT_MIN, INT_MAX}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rect " << c.rect.left << ", " << c.rect.top << ", "
                                    << c.rect.right << ", " << c.rect.bottom);
    Canvas canvas(5, 4);
    // The result is 1 for empty, reversed and fully clipped rectangles too; 0 is kept for refused
    // arguments.
    EXPECT_EQ(FillRect(canvas.dc, &c.rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    ExpectExactly(canvas.Pixels(), c.lit);
  }
}

TEST(FillRect, WholeBitmapWithHugeRect) {
  Canvas canvas(3, 2);
  // The width right - left is 2^32 - 1 here and does not fit in 32 bits, so a size computed from
  // the uncut rectangle would overflow.
  const RECT all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ExpectExactly(canvas.Pixels(), {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
}

TEST(FillRect, BrushesAndSystemColourValues) {
  struct Case {
    HBRUSH brush;
    std::uint32_t pixel;
  };
  const Case cases[] = {
      {static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), 0xFFFFFF},
      {static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 0x000000},
      {reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_WINDOW + 1}), 0xFFFFFF},  // 6 is white
      {reinterpret_cast<HBRUSH>(std::uintptr_t{5}), 0xF0F0F0},                 // the menu colour
      {reinterpret_cast<HBRUSH>(std::uintptr_t{9}), 0x000000},                 // window text
  };
  for (const Case& c : cases) {
    // Starts in the marker colour, because a white fill would not show on white. The rectangle
    // covers just the left column, so the right one shows any spill.
    Canvas canvas(2, 2, kMarker);
    const RECT rect{0, 0, 1, 2};
    EXPECT_EQ(FillRect(canvas.dc, &rect, c.brush), 1);
    ExpectExactly(canvas.Pixels(), {{0, 0}, {0, 1}}, c.pixel, kMarker);
  }
  // Values 1 to 31 are not pointers but a system colour index plus one: value 6 means index 5.
  // They have to be recognised before the handle is used as an object.
  for (int value = 1; value <= 31; ++value) {
    std::uint32_t pixel = 1;
    EXPECT_TRUE(BrushPixel(reinterpret_cast<HBRUSH>(std::uintptr_t(value)), &pixel));
    EXPECT_EQ(pixel, SystemColorPixel(value - 1));
    EXPECT_EQ(pixel & 0xFF000000u, 0u);
  }
}

TEST(FillRect, RefusesWhatIsNoBrush) {
  Canvas canvas(2, 2);
  const LOGPEN description{PS_SOLID, POINT{1, 1}, RGB(0, 0, 0)};
  // A pen is a real object of the wrong kind, so refusing it takes a look at the kind and not just
  // at the pointer.
  HPEN pen = CreatePenIndirect(&description);
  const RECT rect{0, 0, 2, 2};
  EXPECT_EQ(FillRect(canvas.dc, &rect, nullptr), 0);
  EXPECT_EQ(FillRect(canvas.dc, &rect, pen), 0);
  // One past the last system colour value accepted above.
  EXPECT_EQ(FillRect(canvas.dc, &rect, reinterpret_cast<HBRUSH>(std::uintptr_t{32})), 0);
  EXPECT_EQ(FillRect(canvas.dc, nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_EQ(FillRect(nullptr, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  ExpectExactly(canvas.Pixels(), {});
  DeleteObject(pen);
}

// --- Lines ----------------------------------------------------------------------------------

struct LineCase {
  POINT from;
  POINT to;
  PixelSet lit;
};

void ExpectLines(LONG width, LONG height, const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "line (" << c.from.x << ", " << c.from.y << ") to ("
                                    << c.to.x << ", " << c.to.y << ")");
    Canvas canvas(width, height);
    canvas.Line(c.from.x, c.from.y, c.to.x, c.to.y);
    ExpectExactly(canvas.Pixels(), c.lit);
    EXPECT_EQ(ReferenceLine(width, height, c.from.x, c.from.y, c.to.x, c.to.y), c.lit);
  }
}

// Each of the first eight lines has three major steps and one minor step. For (3, 3) to (6, 4) the
// row offsets are (0 + 3) / 6 = 0, (2 + 3) / 6 = 0 and (4 + 3) / 6 = 1, so the pixel at x = 5 is
// the one in row 4.
TEST(LineTo, EightOctantsAxesAndDiagonalsFromTheCentre) {
  // From (3, 3) in a 7 x 7 bitmap; the end point is never drawn.
  ExpectLines(7, 7, {
      {{3, 3}, {6, 4}, {{3, 3}, {4, 3}, {5, 4}}},  // east-south-east
      {{3, 3}, {4, 6}, {{3, 3}, {3, 4}, {4, 5}}},  // south-south-east
      {{3, 3}, {2, 6}, {{3, 3}, {3, 4}, {2, 5}}},  // south-south-west
      {{3, 3}, {0, 4}, {{3, 3}, {2, 3}, {1, 4}}},  // west-south-west
      {{3, 3}, {0, 2}, {{3, 3}, {2, 3}, {1, 2}}},  // west-north-west
      {{3, 3}, {2, 0}, {{3, 3}, {3, 2}, {2, 1}}},  // north-north-west
      {{3, 3}, {4, 0}, {{3, 3}, {3, 2}, {4, 1}}},  // north-north-east
      {{3, 3}, {6, 2}, {{3, 3}, {4, 3}, {5, 2}}},  // east-north-east
      {{3, 3}, {6, 3}, {{3, 3}, {4, 3}, {5, 3}}},  // east
      {{3, 3}, {3, 6}, {{3, 3}, {3, 4}, {3, 5}}},  // south
      {{3, 3}, {0, 3}, {{3, 3}, {2, 3}, {1, 3}}},  // west
      {{3, 3}, {3, 0}, {{3, 3}, {3, 2}, {3, 1}}},  // north
      {{3, 3}, {6, 6}, {{3, 3}, {4, 4}, {5, 5}}},
      {{3, 3}, {0, 6}, {{3, 3}, {2, 4}, {1, 5}}},
      {{3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}}},
      {{3, 3}, {6, 0}, {{3, 3}, {4, 2}, {5, 1}}},
      {{3, 3}, {4, 3}, {{3, 3}}},                  // one step
      {{3, 3}, {3, 3}, {}},                        // to the current position: nothing
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {{1, 6}, {2, 0}, {{1, 6}, {1, 5}, {1, 4}, {2, 3}, {2, 2}, {2, 1}}},
  });
}

TEST(LineTo, CornersAndEdgesOfTheBitmap) {
  // As the end point is left out, a line that is to cover a whole row or column aims one pixel
  // beyond the edge: (0, 0) to (4, 0) lights x = 0 to 3.
  ExpectLines(4, 3, {
      {{0, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},   // the whole top row
      {{3, 2}, {-1, 2}, {{3, 2}, {2, 2}, {1, 2}, {0, 2}}},  // the whole bottom row, leftwards
      {{0, 2}, {0, -1}, {{0, 2}, {0, 1}, {0, 0}}},          // the left column, upwards
      {{3, 0}, {3, 3}, {{3, 0}, {3, 1}, {3, 2}}},           // the right column
      {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},           // ends on the corner, left out
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{3, 2}, {0, -1}, {{3, 2}, {2, 1}, {1, 0}}},
      {{3, 0}, {1, 2}, {{3, 0}, {2, 1}}},
  });
}

// Drawn from (0, 0) the line is in row 1 at x = 1 and in row 2 at x = 3; drawn from (4, 2) it is
// in rows 0 and 1 there. Code that swapped the ends to draw in one fixed direction would get one
// of the two wrong.
TEST(LineTo, HalfStepsRoundAwayFromTheStartSoTheTwoDirectionsDiffer) {
  // (0, 0) to (4, 2): at steps 1 and 3 the exact minor position is a half.
  ExpectLines(5, 3, {
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {{4, 2}, {0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
      {{0, 0}, {2, 1}, {{0, 0}, {1, 1}}},
      {{2, 1}, {0, 0}, {{2, 1}, {1, 0}}},
  });
  ExpectLines(3, 5, {
      {{0, 0}, {1, 2}, {{0, 0}, {1, 1}}},
      {{1, 2}, {0, 0}, {{1, 2}, {0, 1}}},
  });
}

TEST(LineTo, FromTheCurrentPositionWhichMovesToTheEnd) {
  Canvas canvas(5, 1);
  POINT previous{-1, -1};
  EXPECT_TRUE(MoveToEx(canvas.dc, 1, 0, &previous));
  EXPECT_EQ(previous.x, 0);  // a new DC starts at (0, 0)
  EXPECT_EQ(previous.y, 0);
  EXPECT_TRUE(LineTo(canvas.dc, 3, 0));
  EXPECT_TRUE(LineTo(canvas.dc, 5, 0));  // continues from (3, 0)
  ExpectExactly(canvas.Pixels(), {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
  // The position is stored as given, not clipped: x = 5 lies outside the bitmap, whose last column
  // is 4.
  EXPECT_TRUE(MoveToEx(canvas.dc, 0, 0, &previous));
  EXPECT_EQ(previous.x, 5);
  EXPECT_EQ(previous.y, 0);
}

TEST(LineTo, ClippedLinesLightExactlyThePixelsOfTheUnclippedLine) {
  // Lines whose ends lie around and beyond a 7 x 5 bitmap, drawn again in a big bitmap shifted
  // so that the whole line is inside; the small one must show the big one's window.
  constexpr LONG kWidth = 7, kHeight = 5, kShift = 60, kBig = 140;
  std::mt19937 random(12345);
  // With the shift of 60 added, these coordinates lie between 10 and 116, inside the 140 x 140
  // bitmap, so the big drawing is not clipped at all.
  std::uniform_int_distribution<int> coordinate(-50, 56);
  Canvas big(kBig, kBig);
  for (int n = 0; n < 3000; ++n) {
    const int x0 = coordinate(random), y0 = coordinate(random);
    const int x1 = coordinate(random), y1 = coordinate(random);
    SCOPED_TRACE(testing::Message() << "line (" << x0 << ", " << y0 << ") to (" << x1 << ", "
                                    << y1 << ")");
    Canvas small(kWidth, kHeight);
    small.Line(x0, y0, x1, y1);
    big.bitmap->surface.Resize(kBig, kBig, kWhite);
    big.Line(x0 + kShift, y0 + kShift, x1 + kShift, y1 + kShift);
    PixelSet window;
    for (const Pixel& p : LitPixels(big.Pixels())) {
      const LONG x = p.first - kShift, y = p.second - kShift;
      if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) window.insert({x, y});
    }
    ASSERT_EQ(LitPixels(small.Pixels()), window);
    ASSERT_EQ(window, ReferenceLine(kWidth, kHeight, x0, y0, x1, y1));
  }
}

TEST(LineTo, LongLinesOfEverySlopeLightThePixelsOfTheLineRule) {
  // Long shallow lines are written a span of a row at a time, the rest pixel by pixel; both
  // against the rule read directly, entering the bitmap anywhere.
  constexpr LONG kWidth = 301, kHeight = 97;
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> coordinate(-400, 700);
  for (int n = 0; n < 600; ++n) {
    const int x0 = coordinate(random), y0 = coordinate(random) / 4;
    const int x1 = coordinate(random);
    // Every third line ends within 39 rows of its start, which can give long runs in one row.
    const int y1 = n % 3 == 0 ? y0 + coordinate(random) % 40 : coordinate(random) / 4;
    SCOPED_TRACE(testing::Message() << "line (" << x0 << ", " << y0 << ") to (" << x1 << ", "
                                    << y1 << ")");
    Canvas canvas(kWidth, kHeight);
    canvas.Line(x0, y0, x1, y1);
    ASSERT_EQ(LitPixels(canvas.Pixels()), ReferenceLine(kWidth, kHeight, x0, y0, x1, y1));
  }
}

TEST(LineTo, HugeCoordinatesDrawExactlyAndWithoutWalkingOutside) {
  const LONG kMin = INT32_MIN, kMax = INT32_MAX;
  // Worked by hand: from (-2^31, 5) to (2^31 - 1, 7), at x = 0 the line has gone 2^31 of its
  // 2^32 - 1 steps and 2 * 2^31 / (2^32 - 1) = 1.0000000002 rows, so y = 6 across the bitmap;
  // it reaches row 7 only after 3 / 4 of its steps. The reverse direction too.
  PixelSet row6;
  for (LONG x = 0; x < 64; ++x) row6.insert({x, 6});
  ExpectLines(64, 64, {
      {{kMin, 5}, {kMax, 7}, row6},
      {{kMax, 7}, {kMin, 5}, row6},
  });
  PixelSet diagonal, column4;
  for (LONG i = 0; i < 8; ++i) {
    diagonal.insert({i, i});
    column4.insert({4, i});
  }
  // From (3, kMin) to (5, kMax), row 0 comes just past halfway, where half of the 2 columns have
  // been gone, hence column 4. From (kMin, kMax) to (kMax, kMin), x + y stays at -1, so x = 0
  // meets y = -1 and no pixel shows.
  ExpectLines(8, 8, {
      {{kMin, kMin}, {kMax, kMax}, diagonal},
      {{kMax, kMax}, {kMin, kMin}, diagonal},
      {{3, kMin}, {5, kMax}, column4},
      {{kMin, kMax}, {kMax, kMin}, {}},  // passes just above and left of the corner
      {{kMin, kMin}, {kMin + 1, kMax}, {}},
  });

  // Random lines between far points that pass close to a 9 x 6 bitmap.
  std::mt19937_64 random(777);
  // Drawn as 64-bit numbers because the mirrored point below can leave the 32-bit range: ax =
  // -2^31 and qx = 11 give bx = 2^31 + 22.
  std::uniform_int_distribution<std::int64_t> anywhere(kMin, kMax);
  // The point q is picked in or just around the bitmap, since a line between two random far points
  // would seldom come near it.
  std::uniform_int_distribution<std::int64_t> near(-3, 11);
  int crossing = 0;
  for (int n = 0; n < 2000; ++n) {
    const std::int64_t ax = anywhere(random), ay = anywhere(random);
    const std::int64_t qx = near(random), qy = near(random);
    // The far end mirrors a through q, pulled back into the int range along the line.
    std::int64_t bx = 2 * qx - ax, by = 2 * qy - ay;
    // Both coordinates are halved towards q together, even when just one is out of range, so the
    // end stays on the line through a and q apart from rounding. In the example above one round
    // brings bx to 2^30 + 16.
    while (bx < kMin || bx > kMax || by < kMin || by > kMax) {
      bx = (bx + qx) / 2;
      by = (by + qy) / 2;
    }
    const LONG x0 = static_cast<LONG>(ax), y0 = static_cast<LONG>(ay);
    const LONG x1 = static_cast<LONG>(bx), y1 = static_cast<LONG>(by);
    SCOPED_TRACE(testing::Message() << "line (" << x0 << ", " << y0 << ") to (" << x1 << ", "
                                    << y1 << ")");
    Canvas canvas(9, 6);
    canvas.Line(x0, y0, x1, y1);
    const PixelSet lit = LitPixels(canvas.Pixels());
    ASSERT_EQ(lit, ReferenceLine(9, 6, x0, y0, x1, y1));
    if (!lit.empty()) ++crossing;
  }
  EXPECT_GT(crossing, 200);  // the cases do exercise visible lines
}

// A paint's worth of drawing: fills, lines far beyond the bitmap, text and a copy.
void DrawScene(HDC dc, HDC image) {
  // The generator is local and gets the same seed each time, so each call draws the identical
  // scene. The comparison of bands with a single pass rests on that.
  std::mt19937 random(99);
  std::uniform_int_distribution<int> coordinate(-30, 60);
  const RECT all{0, 0, 40, 30};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const LOGPEN description{PS_SOLID, POINT{1, 1}, 0x00FF0000};
  HPEN pen = CreatePenIndirect(&description);
  for (int n = 0; n < 150; ++n) {
    if (n == 75) SelectObject(dc, pen);
    const int x = coordinate(random), y = coordinate(random);
    const RECT square{x - 2, y - 2, x + 2, y + 2};
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    MoveToEx(dc, x, y, nullptr);
    // Every seventh line ends at INT32_MIN, where the distance from a start at x >= 0 no longer
    // fits in a signed 32-bit number.
    LineTo(dc, n % 7 == 0 ? INT32_MIN : coordinate(random), coordinate(random));
  }
  // The pen must leave the context first, because DeleteObject refuses one that is still selected.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  TextOutA(dc, -3, 8, "adding points", 13);
  BitBlt(dc, 25, 5, 10, 20, image, 0, 0, SRCCOPY);
}

TEST(SetDrawingClip, ThreadsDrawingBandsOfOneBitmapMakeTheImageOfOnePass) {
  Canvas image(10, 20, 0x00FF00);
  image.Line(0, 0, 10, 20);
  Canvas whole(40, 30);
  DrawScene(whole.dc, image.dc);

  // The marker would survive in a row that no band covers, and the comparison would then fail.
  Canvas banded(40, 30, kMarker);
  std::vector<std::thread> threads;
  // Bands start at rows 0, 7, 14, 21 and 28; the last one reaches past the 30 rows of the bitmap.
  // They do not overlap, so no two threads are meant to write the same pixel.
  for (LONG top = 0; top < 30; top += 7) {
    threads.emplace_back([&, top] {
      // Selected objects, the current position and the clip belong to the context, so each thread
      // needs its own, with the one bitmap selected in all of them.
      HDC dc = CreateCompatibleDC(nullptr);
      SelectObject(dc, banded.bitmap);
      const RECT band{INT32_MIN, top, INT32_MAX, top + 7};
      SetDrawingClip(dc, &band);
      DrawScene(dc, image.dc);
      DeleteDC(dc);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(banded.Pixels().pixels, whole.Pixels().pixels);

  // A null clip lifts the limit.
  Canvas canvas(3, 3);
  const RECT middle{1, 1, 2, 2};
  EXPECT_TRUE(SetDrawingClip(canvas.dc, &middle));
  canvas.Line(0, 0, 3, 3);
  ExpectExactly(canvas.Pixels(), {{1, 1}});
  EXPECT_TRUE(SetDrawingClip(canvas.dc, nullptr));
  canvas.Line(0, 2, 3, 2);
  ExpectExactly(canvas.Pixels(), {{1, 1}, {0, 2}, {1, 2}, {2, 2}});
  EXPECT_FALSE(SetDrawingClip(nullptr, &middle));
}

// --- BitBlt ---------------------------------------------------------------------------------

std::uint32_t SourcePixel(LONG x, LONG y) { return 0x010000u * (y + 1) + 0x000100u * (x + 1); }

// The destination after the copy, pixel by pixel: those inside both the destination block and
// the source bitmap come from the source, the rest keep the marker.
std::vector<std::uint32_t> ReferenceBlit(LONG dstW, LONG dstH, LONG srcW, LONG srcH, int x, int y,
                                         int w, int h, int sx, int sy) {
  std::vector<std::uint32_t> pixels;
  for (LONG py = 0; py < dstH; ++py)
    for (LONG px = 0; px < dstW; ++px) {
      // Position inside the copied block. It takes 64 bits because subtracting an x of INT_MIN
      // would overflow 32.
      const std::int64_t ix = std::int64_t{px} - x, iy = std::int64_t{py} - y;
      // For a copy to (0, 0) from (-2, -1), destination (2, 1) reads source (0, 0); the pixels
      // left of it and above it fall outside the source and keep the marker.
      const std::int64_t qx = ix + sx, qy = iy + sy;
      const bool copied = ix >= 0 && ix < w && iy >= 0 && iy < h && qx >= 0 && qx < srcW &&
                          qy >= 0 && qy < srcH;
      pixels.push_back(copied ? SourcePixel(static_cast<LONG>(qx), static_cast<LONG>(qy)) : kMarker);
    }
  return pixels;
}

TEST(BitBlt, CopiesWithClippingOnBothSides) {
  struct Case {
    int x, y, w, h, sx, sy;
  };
  // An empty or negative size copies nothing. With offsets at INT_MIN and sizes at INT_MAX,
  // destination (0, 0) is 2^31 columns into a block of 2^31 - 1, so nothing is copied either. The
  // block at (-3, -2) from (-3, -2) shifts both sides equally and brings the whole source to the
  // top left.
  const Case cases[] = {
      {0, 0, 4, 3, 0, 0},     {1, 1, 4, 3, 0, 0},   {-1, -1, 3, 3, 0, 0},
      {0, 0, 5, 4, -2, -1},   {2, 0, 9, 9, 1, 1},   {0, 0, 5, 4, 3, 2},
      {4, 3, 5, 5, 0, 0},     {5, 0, 2, 2, 0, 0},   {0, 0, 2, 2, 4, 0},
      {0, 0, 2, 2, 0, 3},     {0, 0, 0, 3, 0, 0},   {0, 0, 3, -1, 0, 0},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
      {-3, -2, INT_MAX, INT_MAX, -3, -2},
      {INT_MAX, 0, INT_MAX, 4, 0, 0},
      {0, 0, 5, 4, INT_MAX, INT_MIN},
  };
  // Each source pixel spells its own position, (3, 2) being 0x030400, so a copy from the wrong
  // place shows. The low byte is 0, so none of them equals the marker.
  Canvas source(4, 3);
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 4; ++x) source.bitmap->surface.pixels[y * 4 + x] = SourcePixel(x, y);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to (" << c.x << ", " << c.y << ") size " << c.w << " x "
                                    << c.h << " from (" << c.sx << ", " << c.sy << ")");
    Canvas destination(5, 4, kMarker);
    // A copy clipped to nothing still succeeds.
    EXPECT_TRUE(BitBlt(destination.dc, c.x, c.y, c.w, c.h, source.dc, c.sx, c.sy, SRCCOPY));
    EXPECT_EQ(destination.Pixels().pixels, ReferenceBlit(5, 4, 4, 3, c.x, c.y, c.w, c.h, c.sx, c.sy));
  }
}

TEST(BitBlt, WorkedExample) {
  Canvas source(4, 3);
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 4; ++x) source.bitmap->surface.pixels[y * 4 + x] = SourcePixel(x, y);
  Canvas destination(3, 3, kMarker);
  // The 3 x 3 block at source (2, 1) lands at (-1, 1): only source columns 3 and 4 (4 is
  // outside the source) and rows 1 and 2 (3 is outside) could show, at destination x 0 and 1.
  BitBlt(destination.dc, -1, 1, 3, 3, source.dc, 2, 1, SRCCOPY);
  const std::uint32_t m = kMarker;
  // Laid out like the 3 x 3 bitmap. Destination (0, 1) lies 0 - (-1) = 1 column into the block and
  // so reads source x 2 + 1 = 3 in row 1; destination (1, 1) would read x = 4, one past the
  // source.
  const std::vector<std::uint32_t> expected = {
      m, m, m,
      SourcePixel(3, 1), m, m,
      SourcePixel(3, 2), m, m,
  };
  EXPECT_EQ(destination.Pixels().pixels, expected);
}

TEST(BitBlt, WithinOneBitmapReadsEverySourcePixelBeforeOverwritingIt) {
  // A loop from the top left overwrites pixels it has yet to read when the block moves down, or
  // right within a row; a loop from the bottom right does so when it moves up, or left within a
  // row. Hence shifts in opposite directions, and {1, 0} to stay in one row.
  for (const POINT shift : {POINT{1, 1}, POINT{-1, -1}, POINT{2, -1}, POINT{-1, 2}, POINT{1, 0}}) {
    SCOPED_TRACE(testing::Message() << "shift " << shift.x << ", " << shift.y);
    Canvas canvas(4, 3);
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 4; ++x) canvas.bitmap->surface.pixels[y * 4 + x] = SourcePixel(x, y);
    const Surface before = canvas.Pixels();
    BitBlt(canvas.dc, shift.x, shift.y, 4, 3, canvas.dc, 0, 0, SRCCOPY);
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 4; ++x) {
        const LONG sx = x - shift.x, sy = y - shift.y;
        const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
        // With shift (1, 1), pixel (1, 1) takes the old (0, 0), while row 0 and column 0 are not
        // covered by the block and keep their old values.
        EXPECT_EQ(canvas.Pixels().At(x, y), inside ? before.At(sx, sy) : before.At(x, y))
            << "pixel (" << x << ", " << y << ")";
      }
  }
}

TEST(BitBlt, OnlySourceCopyAndOnlyRealContexts) {
  Canvas source(2, 2, kBlack);
  Canvas destination(2, 2);
  EXPECT_FALSE(BitBlt(destination.dc, 0, 0, 2, 2, source.dc, 0, 0, 0x00EE0086));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 2, 2, source.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(destination.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  ExpectExactly(destination.Pixels(), {});
}

TEST(BitBlt, ToAWindowSurface) {
  Canvas image(3, 2, kBlack);
  // The test owns this surface and the context merely draws into it, so the surface has to outlive
  // the context.
  Surface window;
  window.Resize(4, 3, kMarker);
  HDC dc = CreateSurfaceDC(&window);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(BitBlt(dc, 0, 0, 3, 2, image.dc, 0, 0, SRCCOPY));
  ExpectExactly(window, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, kBlack, kMarker);
  // The surface may change size between operations.
  window.Resize(2, 1, kMarker);
  // With 2 x 1 pixels left, the 3 x 2 block at (1, 0) shows just one pixel. A context that
  // remembered the old 4 x 3 size would write past the pixels.
  EXPECT_TRUE(BitBlt(dc, 1, 0, 3, 2, image.dc, 0, 0, SRCCOPY));
  ExpectExactly(window, {{1, 0}}, kBlack, kMarker);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(CreateSurfaceDC(nullptr), nullptr);
}

// --- Objects and device contexts ------------------------------------------------------------

TEST(DeviceContext, NewMemoryContextDefaults) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
  ASSERT_NE(bitmap, nullptr);
  for (std::uint32_t p : bitmap->surface.pixels) EXPECT_EQ(p, kBlack);  // a new bitmap is black

  // What a new DC holds comes back from the first SelectObject of each kind.
  const HGDIOBJ defaultBitmap = SelectObject(dc, bitmap);
  ASSERT_NE(defaultBitmap, nullptr);
  EXPECT_EQ(defaultBitmap->kind, GdiObject::Kind::bitmap);
  EXPECT_EQ(defaultBitmap->surface.width, 1);
  EXPECT_EQ(defaultBitmap->surface.height, 1);
  const LOGPEN description{PS_SOLID, POINT{1, 1}, RGB(0, 0, 255)};
  HPEN pen = CreatePenIndirect(&description);
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
  // The bitmap is still selected, so the context goes first; the other way round DeleteObject
  // would refuse.
  DeleteDC(dc);
  DeleteObject(pen);
  DeleteObject(bitmap);
}

TEST(DeviceContext, DefaultPenIsBlackOnePixelAndAPenDrawsItsColour) {
  struct Case {
    COLORREF color;
    std::uint32_t pixel;
  };
  // A COLORREF has red in its low byte and a pixel has blue there, so the outer bytes change
  // places: RGB(0x12, 0x34, 0x56) is 0x00563412 and is drawn as 0x00123456.
  const Case cases[] = {
      {RGB(0, 0, 255), 0x000000FF},
      {0x00FF0000, 0x000000FF},  // the route's COLORREF: blue
      {RGB(0, 255, 0), 0x0000FF00},
      {RGB(255, 0, 0), 0x00FF0000},
      {RGB(0x12, 0x34, 0x56), 0x00123456},
  };
  {
    Canvas canvas(3, 1);
    canvas.Line(0, 0, 3, 0);
    ExpectExactly(canvas.Pixels(), {{0, 0}, {1, 0}, {2, 0}}, kBlack);
  }
  for (const Case& c : cases) {
    Canvas canvas(3, 1);
    const LOGPEN description{PS_SOLID, POINT{1, 1}, c.color};
    HPEN pen = CreatePenIndirect(&description);
    HGDIOBJ kept = SelectObject(canvas.dc, pen);
    canvas.Line(0, 0, 3, 0);
    SelectObject(canvas.dc, kept);
    EXPECT_TRUE(DeleteObject(pen));
    ExpectExactly(canvas.Pixels(), {{0, 0}, {1, 0}, {2, 0}}, c.pixel);
  }
}

TEST(DeviceContext, SelectingBitmapsReturnsThePreviousBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP first = CreateCompatibleBitmap(dc, 2, 2);
  HBITMAP second = CreateCompatibleBitmap(dc, 3, 3);
  const HGDIOBJ original = SelectObject(dc, first);
  EXPECT_NE(original, first);
  EXPECT_EQ(SelectObject(dc, second), first);
  EXPECT_EQ(SelectObject(dc, second), second);  // selecting it again changes nothing
  EXPECT_EQ(SelectObject(dc, original), second);
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  // FillRect accepts 6 as a brush, but it is no object that could be selected.
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(std::uintptr_t{6})), nullptr);
  EXPECT_EQ(SelectObject(nullptr, first), nullptr);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(first));
  EXPECT_TRUE(DeleteObject(second));
}

TEST(DeviceContext, ANewContextWithoutBitmapDrawsNothing) {
  HDC dc = CreateCompatibleDC(nullptr);
  const RECT rect{0, 0, 5, 5};
  // These calls report success although nothing is drawn, so a caller cannot tell from the result
  // that no bitmap was selected.
  EXPECT_EQ(FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  EXPECT_TRUE(LineTo(dc, 3, 3));
  EXPECT_TRUE(TextOutA(dc, 0, 0, "x", 1));
  // Its one-pixel bitmap is shared and stays black.
  Canvas destination(2, 1, kMarker);
  // The source has one pixel, so only (0, 0) is replaced; black there shows that the white fill
  // did not reach the shared bitmap.
  EXPECT_TRUE(BitBlt(destination.dc, 0, 0, 2, 1, dc, 0, 0, SRCCOPY));
  ExpectExactly(destination.Pixels(), {{0, 0}}, kBlack, kMarker);
  DeleteDC(dc);
}

TEST(DeviceContext, BitmapSizes) {
  HBITMAP empty = CreateCompatibleBitmap(nullptr, 0, 0);
  ASSERT_NE(empty, nullptr);  // a minimised window's client area
  EXPECT_EQ(empty->surface.pixels.size(), 0u);
  Canvas canvas(2, 2);
  SelectObject(canvas.dc, empty);
  const RECT rect{0, 0, 2, 2};
  FillRect(canvas.dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  canvas.Line(0, 0, 2, 2);
  SelectObject(canvas.dc, canvas.bitmap);
  EXPECT_TRUE(DeleteObject(empty));
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, -1), nullptr);
  // About 2^62 pixels cannot be allocated; the failure comes back as null, as it does for a
  // negative size.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, INT_MAX, INT_MAX), nullptr);
}

TEST(DeleteObject, RefusesAnObjectStillSelectedAndLeavesStockObjectsAlone) {
  HDC dc = CreateCompatibleDC(nullptr);
  const LOGPEN description{PS_SOLID, POINT{1, 1}, RGB(1, 2, 3)};
  HPEN pen = CreatePenIndirect(&description);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 1);
  HGDIOBJ keptPen = SelectObject(dc, pen);
  SelectObject(dc, bitmap);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(bitmap));
  // Both still work.
  LineTo(dc, 2, 0);
  EXPECT_EQ(bitmap->surface.At(0, 0), PixelFromColor(RGB(1, 2, 3)));
  SelectObject(dc, keptPen);
  EXPECT_TRUE(DeleteObject(pen));

  // Deleting the DC deselects its objects without deleting them.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(bitmap->surface.At(1, 0), PixelFromColor(RGB(1, 2, 3)));
  EXPECT_TRUE(DeleteObject(bitmap));

  // Deleting a stock object reports success but does nothing: the same handle comes back
  // afterwards.
  for (int which : {WHITE_BRUSH, BLACK_BRUSH, BLACK_PEN, SYSTEM_FONT}) {
    HGDIOBJ stock = GetStockObject(which);
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(stock->stock);
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_EQ(GetStockObject(which), stock);
  }
  EXPECT_EQ(GetStockObject(1), nullptr);
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(std::uintptr_t{6})));
  EXPECT_FALSE(DeleteDC(nullptr));
  EXPECT_EQ(CreatePenIndirect(nullptr), nullptr);
}

TEST(DeviceContext, ABitmapMaySitInSeveralContexts) {
  // A new bitmap is black, so the white result at the end needs both fills, one through each
  // context.
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 1);
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  SelectObject(a, bitmap);
  SelectObject(b, bitmap);
  const RECT left{0, 0, 2, 1};
  const RECT right{2, 0, 4, 1};
  FillRect(a, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DeleteDC(a);
  EXPECT_FALSE(DeleteObject(bitmap));  // b still holds it
  FillRect(b, &right, reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_WINDOW + 1}));
  DeleteDC(b);
  ExpectExactly(bitmap->surface, {});  // all white
  EXPECT_TRUE(DeleteObject(bitmap));
}

// Made before main runs and deleted after it returns, as the scene's obstacle pen is.
struct StaticPen {
  HPEN pen;
  StaticPen() {
    const LOGPEN description{PS_SOLID, POINT{1, 1}, RGB(0, 255, 0)};
    pen = CreatePenIndirect(&description);
  }
  ~StaticPen() { DeleteObject(pen); }
};
// CreatePenIndirect runs here during static initialisation and DeleteObject after main, so neither
// may rest on a global that is set up later or torn down earlier.
StaticPen staticPen;

TEST(DeviceContext, APenMadeBeforeMainDraws) {
  ASSERT_NE(staticPen.pen, nullptr);
  Canvas canvas(2, 1);
  HGDIOBJ kept = SelectObject(canvas.dc, staticPen.pen);
  canvas.Line(0, 0, 2, 0);
  // Also takes the static pen out of the context, so that its destructor later deletes a pen that
  // is not selected.
  EXPECT_EQ(SelectObject(canvas.dc, kept), staticPen.pen);
  ExpectExactly(canvas.Pixels(), {{0, 0}, {1, 0}}, 0x00FF00);
}

TEST(Surface, ResizeFillsEveryPixel) {
  Surface surface;
  surface.Resize(3, 2, 0xABCDEF);
  EXPECT_EQ(surface.width, 3);
  EXPECT_EQ(surface.height, 2);
  EXPECT_EQ(surface.pixels, std::vector<std::uint32_t>(6, 0xABCDEF));
  // A negative width counts as 0 and leaves no pixels, whatever the height.
  surface.Resize(-1, 4, 1);
  EXPECT_EQ(surface.width, 0);
  EXPECT_EQ(surface.pixels.size(), 0u);
}

}  // namespace
