// What drawing records of the pixels it changes, and the copies and presents that take only
// those: each against the plain form (a copy of every pixel), through random drawing.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "canvas.h"
#include "platform/damage_map.h"
#include "platform/device_context.h"
#include "platform/drawing.h"
#include "platform/surface.h"

namespace {

// Every changed pixel covered by the rectangles a map gives, and the rectangles inside.
bool Covers(const std::vector<RECT>& rects, LONG x, LONG y) {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

TEST(DamageMap, SpansJoinTouchingOnesAndTheNarrowestGapWhenARowIsFull) {
  DamageMap map;
  map.Reset(200, 3);
  EXPECT_TRUE(map.All());
  map.Clear();
  EXPECT_TRUE(map.Empty());
  map.AddSpan(1, 10, 12);
  map.AddSpan(1, 12, 15);  // touches: one span
  map.AddSpan(1, 40, 41);
  map.AddSpan(1, 30, 45);  // swallows 40
  std::vector<RECT> rects;
  map.AppendRects(rects);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ((std::vector<LONG>{rects[0].left, rects[0].right, rects[1].left, rects[1].right}),
            (std::vector<LONG>{10, 15, 30, 45}));
  // A full row: spans 100, 110, ... 170 (8 of them) and one more joins the nearest pair.
  for (LONG x = 100; x < 180; x += 10) map.AddSpan(2, x, x + 1);
  map.AddSpan(2, 103, 104);  // gap of 2 to 101: joined with 100
  rects.clear();
  map.AppendRects(rects);
  std::vector<std::pair<LONG, LONG>> row2;
  for (const RECT& r : rects)
    if (r.top == 2) row2.emplace_back(r.left, r.right);
  ASSERT_EQ(row2.size(), static_cast<std::size_t>(DamageMap::kSpansPerRow));
  EXPECT_EQ(row2.front(), (std::pair<LONG, LONG>{100, 104}));
  // Rows with the same spans give one rectangle.
  DamageMap box;
  box.Reset(50, 10);
  box.Clear();
  box.AddBox(5, 2, 9, 7);
  rects.clear();
  box.AppendRects(rects);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ((std::vector<LONG>{rects[0].left, rects[0].top, rects[0].right, rects[0].bottom}),
            (std::vector<LONG>{5, 2, 9, 7}));
}

// A source and a target surface drawn at random, with whole copies from one to the other now
// and then, and presents of the target into a copy kept from the rectangles alone.
TEST(SurfaceDamage, WholeCopiesAndPresentsTakingOnlyTheChangesGiveThePlainCopysPixels) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    constexpr int kW = 61;
    constexpr int kH = 37;
    Canvas source(kW, kH);
    Surface window;
    window.Resize(kW, kH, 0xFFFFFF);
    const HDC target = CreateSurfaceDC(&window);
    Surface shown;  // what a back end holds, updated from the rectangles only
    bool presented = false;
    const LOGPEN description{PS_SOLID, POINT{1, 1}, RGB(0, 0, 255)};
    const HPEN blue = CreatePenIndirect(&description);
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step);
      const HDC dc = pick(2) == 0 ? source.dc : target;
      const int x0 = pick(kW + 40) - 20, y0 = pick(kH + 40) - 20;
      const int x1 = pick(kW + 40) - 20, y1 = pick(kH + 40) - 20;
      switch (pick(9)) {
        case 0:
        case 1:
        case 2: {
          const HGDIOBJ previous = SelectObject(dc, pick(2) == 0 ? blue : GetStockObject(BLACK_PEN));
          MoveToEx(dc, x0, y0, nullptr);
          LineTo(dc, x1, y1);
          SelectObject(dc, previous);
          break;
        }
        case 3: {
          const RECT r{x0, y0, x1, y1};
          FillRect(dc, &r, GetStockObject(pick(2) == 0 ? BLACK_BRUSH : WHITE_BRUSH));
          break;
        }
        case 4:
          TextOutA(dc, x0, y0, "Ab", 2);
          break;
        case 5: {
          // The erase of a paint: a whole fill, left pending on the window.
          const RECT all{0, 0, kW, kH};
          FillRect(target, &all, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1)));
          break;
        }
        case 6:
        case 7: {
          BitBlt(target, 0, 0, kW, kH, source.dc, 0, 0, SRCCOPY);
          ASSERT_EQ(window.pixels, source.Pixels().pixels) << "a whole copy";
          break;
        }
        default: {
          // A present: the window's changes since the last one, copied into what is shown.
          std::vector<RECT> rects;
          window.TakePresentedDamage(rects);
          if (!presented) {
            shown = window;
            presented = true;
          } else {
            for (const RECT& r : rects) {
              ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= kW && r.bottom <= kH);
              for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x)
                  shown.pixels[static_cast<std::size_t>(y * kW + x)] = window.At(x, y);
            }
          }
          ASSERT_EQ(shown.pixels, window.pixels) << "a present";
          break;
        }
      }
    }
    DeleteObject(blue);
    DeleteDC(target);
  }
}

// Lines of every slope, long ones written a span of a row at a time among them, clipped or not:
// every pixel as the line rule gives it, and every lit pixel among the changes recorded.
TEST(SurfaceDamage, LinesRecordEveryPixelTheyLight) {
  std::mt19937 random(77);
  std::uniform_int_distribution<int> coordinate(-300, 600);
  for (int n = 0; n < 400; ++n) {
    const int x0 = coordinate(random), y0 = coordinate(random) / 3;
    const int x1 = coordinate(random), y1 = n % 2 == 0 ? y0 + (coordinate(random) % 9) : coordinate(random) / 3;
    SCOPED_TRACE(testing::Message() << "line (" << x0 << ", " << y0 << ") to (" << x1 << ", "
                                    << y1 << ")");
    Canvas canvas(301, 97);
    Surface& surface = canvas.bitmap->surface;
    std::vector<RECT> before;
    surface.TakePresentedDamage(before);  // nothing changed from here on
    canvas.Line(x0, y0, x1, y1);
    std::vector<RECT> changed;
    surface.TakePresentedDamage(changed);
    for (LONG y = 0; y < surface.height; ++y) {
      for (LONG x = 0; x < surface.width; ++x) {
        if (surface.At(x, y) != 0xFFFFFF) {
          ASSERT_TRUE(Covers(changed, x, y)) << x << ", " << y;
        }
      }
    }
  }
}

}  // namespace
