/*
 * Compares the editor's painted client area, pixel by pixel, with a picture each test draws by
 * hand. A test fills an expected Surface with squares, lines and texts, then hands Painted a
 * function that builds the same scene in the fixture's own records. Painted runs the whole editor
 * on the headless back end and returns what its window showed, and SamePixels compares the two.
 * Shapes overwrite each other in the expected Surface as in the window, so wherever colours
 * overlap the order of the drawing calls is part of the expectation.
 */
#include "editor/paint_scene.h"

#include <functional>

#include "platform/system_font.h"
#include "program_test.h"

namespace {

// Pixels hold red in the high byte and blue in the low one, the reverse of a COLORREF, where
// 0x0000FF is red.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr LONG kWidth = 160;
constexpr LONG kHeight = 120;

void LinkTo(Waypoint* from, Waypoint* to) {
  Link* link = from->links.Create();
  link->target = to;
  link->targetId = to->id;
}

// What the painter draws for an empty scene in the initial mode.
Surface Blank() {
  Surface s;
  s.Resize(kWidth, kHeight, kWhite);
  return s;
}

// Called last by the tests, since the texts lie over everything else, with white behind their
// letters. The status row at y 20 is left out because statusText starts empty.
void Texts(Surface& s, const char* mode = "adding points", const char* optimize = "optimized") {
  DrawTextRun(s, 0, 0, mode, kBlack, &kWhite);
  DrawTextRun(s, 0, 40, optimize, kBlack, &kWhite);
}

// Clips, so shapes may reach outside the client. Without the check, (-1, 5) would index 5 * 160 -
// 1 = 799, the last pixel of row 4.
void Set(Surface& s, LONG x, LONG y, std::uint32_t pixel) {
  if (x >= 0 && y >= 0 && x < s.width && y < s.height) s.pixels[y * s.width + x] = pixel;
}

// A square covering [left, right) x [top, bottom).
void Square(Surface& s, LONG left, LONG top, LONG right, LONG bottom) {
  for (LONG y = top; y < bottom; ++y)
    for (LONG x = left; x < right; ++x) Set(s, x, y, kBlack);
}

// The first differing pixel, for a readable failure.
::testing::AssertionResult SamePixels(const Surface& actual, const Surface& expected) {
  // Must come first: the loops below read expected within actual's bounds.
  if (actual.width != expected.width || actual.height != expected.height)
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height;
  int differing = 0;
  std::string first;
  for (LONG y = 0; y < actual.height; ++y)
    for (LONG x = 0; x < actual.width; ++x)
      if (actual.At(x, y) != expected.At(x, y)) {
        // Counts every difference but describes only the first in row order. The values print in
        // decimal, so blue reads 255 and green 65280.
        if (differing++ == 0)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                  std::to_string(actual.At(x, y)) + " instead of " +
                  std::to_string(expected.At(x, y));
      }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, first at " << first;
}

class PaintSceneTest : public EditorTest {
 protected:
  // The graph owns the waypoint. The painter places it by x and z, so y stays 0.
  Waypoint* AddAt(float x, float z) {
    Waypoint* w = waypointGraph.Create();
    w->position = {x, 0, z};
    return w;
  }
  // The order of the calls is the order of the route, and a waypoint may be stepped on more than
  // once.
  void Step(Waypoint* w) { routeSearch.routeList.Create()->waypoint = w; }

  // The client pixels shown after build has set up the scene.
  Surface Painted(const std::function<void()>& build) {
    // The scene is built inside the script, once the window exists. Writing the records directly
    // repaints nothing, hence the InvalidateRect, and the pixels are read in a later step so that
    // the paint can happen in between.
    Surface shown;
    HeadlessScript script;
    script.ResizeClient(kWidth, kHeight)
        .Run([&] {
          build();
          InvalidateRect(MainWindow(), nullptr, TRUE);
        })
        .Run([&] { shown = backend->ClientPixels(0); });
    EXPECT_EQ(Run(std::move(script)), 0);
    return shown;
  }
};

TEST_F(PaintSceneTest, EmptySceneShowsTheModeAndTheOptimizeSetting) {
  Surface expected = Blank();
  Texts(expected);
  EXPECT_TRUE(SamePixels(Painted([] {}), expected));
}

TEST_F(PaintSceneTest, TextsFollowTheState) {
  Surface expected = Blank();
  Texts(expected, "setting start/end", "non optimized");
  DrawTextRun(expected, 0, 20, "12 ms elapsed", kBlack, &kWhite);
  EXPECT_TRUE(SamePixels(Painted([&] {
                           editorState.mode = EditMode::Endpoints;
                           editorState.optimize = false;
                           std::snprintf(editorState.statusText, sizeof editorState.statusText,
                                         "12 ms elapsed");
                         }),
                         expected));
}

TEST_F(PaintSceneTest, SquaresAreTruncatedAfterTheOffsets) {
  // The edges are the position minus and plus 2, each cut toward zero. The negative x shows that
  // the cut comes after the offset: cutting -0.5 to 0 first would give -2 .. 2 and light columns 0
  // and 1, while here only column 0 is visible.
  Surface expected = Blank();
  Square(expected, 98, 78, 102, 82);    // at (100, 80)
  Square(expected, 8, 88, 12, 92);      // at (10.9, 90): 8.9 .. 12.9 cut to 8 .. 12
  Square(expected, -2, 98, 1, 102);     // at (-0.5, 100): -2.5 .. 1.5 cut to -2 .. 1
  Square(expected, 48, 108, 52, 112);   // at (50, 110.7): 108.7 .. 112.7 cut to 108 .. 112
  Texts(expected);
  EXPECT_TRUE(SamePixels(Painted([&] {
                           AddAt(100, 80);
                           AddAt(10.9f, 90);
                           AddAt(-0.5f, 100);
                           AddAt(50, 110.7f);
                         }),
                         expected));
}

TEST_F(PaintSceneTest, LinkLinesStartAtTheTruncatedPositionAndLeaveOutTheirEnd) {
  Surface expected = Blank();
  Square(expected, 28, 78, 32, 82);  // a
  Square(expected, 48, 78, 52, 82);  // b
  Square(expected, 38, 88, 42, 92);  // c
  Square(expected, 28, 98, 32, 102);  // d, at (30.9, 100)
  // Each direction leaves out its own end: a to b lights 30 to 49, b to a lights 50 down to 31,
  // together 30 to 50.
  for (LONG x = 30; x <= 50; ++x) Set(expected, x, 80, kBlack);   // a to b and b to a
  for (LONG i = 0; i < 10; ++i) Set(expected, 30 + i, 80 + i, kBlack);  // a to c, ends under c
  // Both ends are cut, (40.7, 90.2) to (40, 90) and (30.9, 100) to (30, 100), which makes an exact
  // diagonal. Rounding would move both starts a column to the right.
  for (LONG i = 0; i < 10; ++i) Set(expected, 40 - i, 90 + i, kBlack);  // c to d, from 40
  for (LONG y = 100; y > 80; --y) Set(expected, 30, y, kBlack);  // d to a, ending under a's square
  Texts(expected);
  EXPECT_TRUE(SamePixels(Painted([&] {
                           Waypoint* a = AddAt(30, 80);
                           Waypoint* b = AddAt(50, 80);
                           Waypoint* c = AddAt(40.7f, 90.2f);
                           Waypoint* d = AddAt(30.9f, 100);
                           LinkTo(a, b);
                           LinkTo(b, a);
                           LinkTo(a, c);
                           LinkTo(c, d);
                           LinkTo(d, a);
                         }),
                         expected));
}

TEST_F(PaintSceneTest, ARouteOfOneStepIsNotDrawn) {
  Surface expected = Blank();
  Square(expected, 28, 78, 32, 82);
  Texts(expected);
  EXPECT_TRUE(SamePixels(Painted([&] { Step(AddAt(30, 80)); }), expected));
}

TEST_F(PaintSceneTest, ARouteOnOneWaypointShowsOnlyItsLabel) {
  Surface expected = Blank();
  Square(expected, 28, 78, 32, 82);
  // The line from the waypoint to itself has no length and lights nothing, so the square's centre
  // stays black. The label stands 10 pixels right of the step it belongs to.
  DrawTextRun(expected, 40, 80, "0", kBlack, &kWhite);
  Texts(expected);
  EXPECT_TRUE(SamePixels(Painted([&] {
                           Waypoint* a = AddAt(30, 80);
                           Step(a);
                           Step(a);
                         }),
                         expected));
}

TEST_F(PaintSceneTest, ARouteIsBlueWithItsStepsNumberedFromTheSecond) {
  Surface expected = Blank();
  Square(expected, 18, 68, 22, 72);
  Square(expected, 58, 68, 62, 72);
  Square(expected, 58, 98, 62, 102);
  Square(expected, 18, 98, 22, 102);
  // Blue goes over the black squares. The end at x 60 is left out here but lit as the start of the
  // next line; the route's last point, (20, 100), stays black.
  for (LONG x = 20; x < 60; ++x) Set(expected, x, 70, kBlue);
  DrawTextRun(expected, 70, 70, "0", kBlack, &kWhite);
  for (LONG y = 70; y < 100; ++y) Set(expected, 60, y, kBlue);
  DrawTextRun(expected, 70, 100, "1", kBlack, &kWhite);
  for (LONG x = 60; x > 20; --x) Set(expected, x, 100, kBlue);
  DrawTextRun(expected, 30, 100, "2", kBlack, &kWhite);  // over the last line
  Texts(expected);
  EXPECT_TRUE(SamePixels(Painted([&] {
                           Waypoint* p0 = AddAt(20, 70);
                           Waypoint* p1 = AddAt(60, 70);
                           Waypoint* p2 = AddAt(60, 100);
                           Waypoint* p3 = AddAt(20, 100);
                           Step(p0);
                           Step(p1);
                           Step(p2);
                           Step(p3);
                         }),
                         expected));
}

TEST_F(PaintSceneTest, ObstaclesAreGreenOverTheRestAndAnOpenOneEndsAtTheCorner) {
  Surface expected = Blank();
  Square(expected, 118, 48, 122, 52);
  Square(expected, 148, 48, 152, 52);
  // The label of the second step would start at x 150 + 10 = 160, just outside the client, so none
  // is expected.
  for (LONG x = 120; x < 150; ++x) Set(expected, x, 50, kBlue);
  // The third point placed opens a second obstacle with no end yet. Its line leaves out (-1, -1),
  // so (0, 0) is the last pixel lit, and the mode text then covers it.
  for (LONG i = 0; i <= 100; ++i) Set(expected, 100 - i, 100 - i, kGreen);  // to (-1, -1)
  for (LONG y = 30; y < 70; ++y) Set(expected, 130, y, kGreen);  // across the route
  Texts(expected);
  EXPECT_TRUE(SamePixels(Painted([&] {
                           Waypoint* a = AddAt(120, 50);
                           Waypoint* b = AddAt(150, 50);
                           Step(a);
                           Step(b);
                           obstacleSet.PlaceSegmentPoint(130, 30);
                           obstacleSet.PlaceSegmentPoint(130, 70);
                           obstacleSet.PlaceSegmentPoint(100, 100);
                         }),
                         expected));
}

}  // namespace
