// The compare picture's overlay and legend, worked out by hand on a small scene.

#include "pictures/compare_picture.h"

#include <gtest/gtest.h>

#include "pictures/overlay_colour.h"
#include "platform/system_font.h"
#include "tests/pictures/picture_test_support.h"

namespace {

namespace colour = overlay_colour;

// A (id 1) at (20, 30), B (2) at (60, 30), C (3) at (60, 70); a client area of 100 x 90.
class ComparePictureTest : public ::testing::Test {
 protected:
  ComparePictureTest()
      : scene({Record(1, 20, 30, {2}), Record(2, 60, 30, {3}), Record(3, 60, 70, {})}, {}) {
    c.start = 0;
    c.goal = 2;
    c.editor.shortened = {true, {0, 1, 2}, 80.0, {}, {}};
    c.editor.greedy = c.editor.shortened;
    c.graph = {true, {0, 1, 2}, 80.0};
    // Through C and on past the client area's bottom edge, into where the legend goes.
    c.geometric.found = true;
    c.geometric.points = {{20, 30}, {60, 70}, {60, 200}};
    c.geometric.length = 186.5685424949238;
    withoutRoute = Filled(100, 90, colour::kWhite);
    withRoute = withoutRoute;
    Put(withRoute, 40, 30, colour::kEditorRoute);
    Put(withRoute, 40, 31, colour::kBlack);
  }

  LabScene scene;
  RouteComparison c;
  Surface withoutRoute, withRoute;
};

TEST_F(ComparePictureTest, TheOptimaGoUnderTheRouteAndStayInTheClientArea) {
  Surface picture = WithStrip(withoutRoute, kCompareLegendRows);
  DrawCompareOverlay(picture, scene, c, withRoute, withoutRoute);
  // The graph optimum three pixels wide across each step's major axis.
  EXPECT_EQ(At(picture, 40, 29), kGraphOptimumColour);
  for (LONG y : {28, 32}) EXPECT_EQ(At(picture, 40, y), colour::kWhite) << y;
  for (LONG x : {59, 61}) EXPECT_EQ(At(picture, x, 45), kGraphOptimumColour) << x;
  EXPECT_EQ(At(picture, 62, 45), colour::kWhite);
  // Every pixel the editor's route drawing changed is the route's again.
  EXPECT_EQ(At(picture, 40, 30), colour::kEditorRoute);
  EXPECT_EQ(At(picture, 40, 31), colour::kBlack);
  // The geometric optimum over the graph optimum where they meet, clipped at the client area.
  for (LONG y : {49, 50, 51}) EXPECT_EQ(At(picture, 40, y), kGeometricOptimumColour) << y;
  EXPECT_EQ(At(picture, 60, 80), kGeometricOptimumColour);
  EXPECT_EQ(At(picture, 60, 89), kGeometricOptimumColour);
  for (LONG y = 90; y < picture.height; ++y)
    for (LONG x = 0; x < 100; ++x) ASSERT_EQ(At(picture, x, y), colour::kWhite) << x << "," << y;
}

TEST_F(ComparePictureTest, TheLegendNamesEachRouteInItsColour) {
  c.geometric = {};
  c.geometric.reason = "no path around the obstacles joins the start and the goal";
  const Surface picture = ComparePicture(scene, c, withRoute, withoutRoute, true);
  ASSERT_EQ(picture.height, 90 + kCompareLegendRows);
  // By hand: each line a short three-pixel line of its colour, then its text.
  Surface expected = Filled(picture.width, picture.height, colour::kWhite);
  const struct {
    std::uint32_t colour;
    const char* text;
  } lines[] = {
      {colour::kEditorRoute, "the editor's route (shortened): 3 steps, length 80"},
      {kGraphOptimumColour, "graph optimum, the shortest over the links: 3 steps, length 80"},
      {kGeometricOptimumColour,
       "geometric optimum, the shortest in the plane: none (no path around the obstacles joins "
       "the start and the goal)"},
  };
  LONG top = 90 + kStripMargin;
  for (const auto& line : lines) {
    for (LONG y = top + 9; y <= top + 11; ++y)
      for (LONG x = kStripMargin; x < kStripMargin + 24; ++x) Put(expected, x, y, line.colour);
    DrawTextRun(expected, kStripMargin + 30, top, line.text, colour::kBlack, &colour::kWhite);
    top += kStripLine;
  }
  for (LONG y = 90; y < picture.height; ++y)
    for (LONG x = 0; x < picture.width; ++x)
      ASSERT_EQ(At(picture, x, y), At(expected, x, y)) << x << "," << y;
  // With no geometric optimum, only the graph optimum and the route are drawn.
  EXPECT_EQ(At(picture, 40, 50), colour::kWhite);
  EXPECT_EQ(At(picture, 40, 29), kGraphOptimumColour);
}

}  // namespace
