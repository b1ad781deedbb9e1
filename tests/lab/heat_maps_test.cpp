// The numbers behind the heatmaps: the grid of clicks, the detour of the route a click picks
// against the geometric optimum, the cells that see no waypoint, and how often links are taken.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "lab/heatmap/detour_map.h"
#include "lab/heatmap/heat_grid.h"
#include "lab/heatmap/link_usage.h"
#include "lab/heatmap/unseen_map.h"
#include "tests/lab/lab_test_scene.h"

namespace {

WaypointRecord Record(std::int32_t id, float x, float z, std::vector<std::int32_t> links) {
  WaypointRecord r;
  r.fileId = id;
  r.position = {x, 0, z};
  for (std::int32_t t : links) r.links.push_back({t, 1.0f});
  return r;
}

TEST(HeatGrid, CellsAndTheirClicks) {
  const HeatGrid grid(25, 12, 10);
  EXPECT_EQ(grid.Columns(), 3);
  EXPECT_EQ(grid.Rows(), 2);
  ASSERT_EQ(grid.Count(), 6u);
  struct Case {
    std::size_t cell;
    HeatCell expected;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0, 10, 10, 5, 5}},
      {2, {2, 0, 20, 0, 25, 10, 22, 5}},    // cut by the right edge
      {5, {2, 1, 20, 10, 25, 12, 22, 11}},  // and by the bottom
  };
  for (const Case& c : cases) {
    const HeatCell got = grid.Cell(c.cell);
    const HeatCell& e = c.expected;
    EXPECT_EQ(std::tie(got.column, got.row, got.left, got.top, got.right, got.bottom, got.x, got.y),
              std::tie(e.column, e.row, e.left, e.top, e.right, e.bottom, e.x, e.y))
        << c.cell;
  }
  EXPECT_EQ(grid.Cell(5).Pixels(), 10);
  const HeatGrid single(3, 2, 1);
  EXPECT_EQ(single.Count(), 6u);
  EXPECT_EQ(single.Cell(4).x, 1);
  EXPECT_EQ(single.Cell(4).y, 1);
}

// S (record 0) at (100, 100) and the goal G (1) at (300, 100), with a wall between them from
// (200, 50) to (200, 150); C (2) at (200, 40), 10 above the wall's end, links S to G; D (3) at
// (300, 300) sees G straight.
//
// By hand: S's route S C G is 2 root 13600 long; the geometric optimum bends around the
// wall's end, 2 root 12500; the detour is root 13600 / root 12500. D's route is the straight
// line to G, as is the optimum: exactly 1.
TEST(DetourMap, FiguresWorkedByHand) {
  const std::vector<WaypointRecord> waypoints = {
      Record(0, 100, 100, {2}), Record(1, 300, 100, {2, 3}), Record(2, 200, 40, {0, 1}),
      Record(3, 300, 300, {1})};
  const std::vector<ObstacleRecord> wall = {{200, 50, 200, 150}};
  const LabScene scene(waypoints, wall);
  const HeatGrid grid(400, 400, 20);
  const std::vector<DetourCell> cells = DetourMap(scene, grid, 1);
  ASSERT_EQ(cells.size(), grid.Count());
  int picked[4] = {};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const DetourCell& c = cells[i];
    ++picked[c.waypoint];
    SCOPED_TRACE(::testing::Message() << "cell " << i << " picks " << c.waypoint);
    switch (c.waypoint) {
      case 0:
        EXPECT_EQ(c.shortenedLength, 2 * std::sqrt(13600.0));
        EXPECT_EQ(c.geometricLength, 2 * std::sqrt(12500.0));
        EXPECT_EQ(c.detour.value, std::sqrt(13600.0) / std::sqrt(12500.0));
        break;
      case 1:
        EXPECT_FALSE(c.detour.value);
        EXPECT_EQ(c.detour.missing, kPicksGoalReason);
        break;
      case 2:
        EXPECT_EQ(c.detour.value, 1.0);  // C sees G straight
        break;
      case 3:
        EXPECT_EQ(c.detour.value, 1.0);
        break;
    }
    EXPECT_FALSE(c.Flagged());
  }
  for (int w = 0; w < 4; ++w) EXPECT_GT(picked[w], 0) << w;
  EXPECT_EQ(cells, PlainDetourMap(scene, grid, 1));
}

TEST(DetourMap, MissingFiguresSayWhy) {
  // A goal enclosed by a square, a waypoint off the plane, and one without a route.
  std::vector<WaypointRecord> waypoints = {Record(0, 50, 50, {1}), Record(1, 150, 50, {}),
                                           Record(2, 50, 150, {1}), Record(3, 150, 150, {})};
  waypoints[2].position.y = 5;
  const std::vector<ObstacleRecord> square = {
      {140, 40, 160, 40}, {160, 40, 160, 60}, {160, 60, 140, 60}, {140, 60, 140, 40}};
  const LabScene scene(waypoints, square);
  const HeatGrid grid(200, 200, 100);
  const std::vector<DetourCell> cells = DetourMap(scene, grid, 1);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].detour.missing, std::string("no geometric optimum: ") + kEnclosedReason);
  EXPECT_EQ(cells[1].detour.missing, kPicksGoalReason);
  EXPECT_EQ(cells[2].detour.missing,
            "no geometric optimum: " + UnfitReason(PlaneFit::notInPlane, "start"));
  EXPECT_EQ(cells[3].detour.missing, "no shortened route");
  EXPECT_EQ(cells, PlainDetourMap(scene, grid, 1));
}

// Generated scenes: the shared answers are the plain ones bit for bit, and a detour is at
// least 1 (up to the rounding of the last bit) unless the route is flagged.
TEST(DetourMap, AgreesWithThePlainFormAndIsAtLeastOne) {
  int flaggedBelow = 0, figures = 0;
  for (bool obstaclesFirst : {true, false}) {
    const TestSceneRecords r = MakeSceneRecords(SceneKind::Dense, 25, 20, 4, obstaclesFirst);
    const LabScene scene(r.waypoints, r.obstacles);
    const HeatGrid grid(1920, 1080, 60);
    for (std::size_t goal : {0u, 7u}) {
      SCOPED_TRACE(::testing::Message() << "goal " << goal << ", first " << obstaclesFirst);
      const std::vector<DetourCell> cells = DetourMap(scene, grid, goal);
      ASSERT_EQ(cells, PlainDetourMap(scene, grid, goal));
      for (const DetourCell& c : cells) {
        if (!c.detour.value) {
          EXPECT_FALSE(c.detour.missing.empty());
          continue;
        }
        ++figures;
        if (*c.detour.value >= 1.0 - 1e-12) continue;
        EXPECT_TRUE(c.Flagged()) << *c.detour.value;
        ++flaggedBelow;
      }
    }
  }
  EXPECT_GT(figures, 500);
  EXPECT_GT(flaggedBelow, 0);  // obstacles drawn across links
}

// One waypoint W at (100, 100) and a wall from (200, 50) to (200, 150). By hand, its shadow is
// the cone x >= 200, |y - 100| <= (x - 100) / 2; in a 400 x 200 area it covers
// 100 * 100 + 100 * 100 / 2 (x from 200 to 300) + 100 * 200 (x from 300 on) = 35,000 pixels.
TEST(UnseenMap, TheShadowOfOneWallWorkedByHand) {
  const LabScene scene({Record(0, 100, 100, {})}, {{200, 50, 200, 150}});
  for (std::int32_t size : {10, 4, 1}) {
    SCOPED_TRACE(::testing::Message() << "cell " << size);
    const HeatGrid grid(400, 200, size);
    const UnseenMap map = MapUnseen(scene, grid);
    ASSERT_EQ(map.seen.size(), grid.Count());
    std::uint64_t unseen = 0;
    for (std::size_t i = 0; i < grid.Count(); ++i) {
      const HeatCell c = grid.Cell(i);
      const bool shadow = c.x >= 200 && 2 * std::abs(c.y - 100) <= c.x - 100;
      EXPECT_EQ(map.seen[i], !shadow) << c.x << ", " << c.y;
      unseen += shadow;
    }
    EXPECT_EQ(map.unseenCells, unseen);
    EXPECT_EQ(map.pixels, 80000);
    // The cells' pixels against the cone's area: off by at most a cell along its edges.
    EXPECT_NEAR(static_cast<double>(map.unseenPixels), 35000.0, 350.0 * size);
  }
}

TEST(UnseenMap, NoWaypointsSeesNothingAndASecondWaypointLightsTheShadow) {
  const HeatGrid grid(400, 200, 10);
  const LabScene empty({}, {{200, 50, 200, 150}});
  const UnseenMap none = MapUnseen(empty, grid);
  EXPECT_EQ(none.unseenCells, grid.Count());
  EXPECT_EQ(none.unseenPixels, 80000);

  const LabScene two({Record(0, 100, 100, {}), Record(1, 300, 100, {})}, {{200, 50, 200, 150}});
  const UnseenMap lit = MapUnseen(two, grid);
  EXPECT_EQ(lit.unseenCells, 0u);
}

// The backing-up search (see search_trace_test.cpp): from S to G it takes S's first link, A's
// first, A's second, S's second and B's first, once each.
TEST(LinkUsage, CountsEveryForwardStep) {
  const LabScene scene({Record(1, 0, 0, {2, 3}), Record(2, 8, 5, {4, 1}), Record(3, 5, -6, {5, 4}),
                        Record(4, 9, 9, {}), Record(5, 10, 0, {1})},
                       {});
  LinkUsage usage(scene);
  EXPECT_EQ(usage.Most(), 0u);
  usage.Add(0, 4);
  usage.Add(0, 4);
  const EditorRoutes back = usage.Add(4, 0);  // G's one link to S
  EXPECT_EQ(back.taken, 1u);
  const std::uint64_t expected[5][2] = {{2, 2}, {2, 2}, {2, 0}, {0, 0}, {1, 0}};
  for (std::size_t w = 0; w < 5; ++w)
    for (std::size_t l = 0; l < scene.At(w)->links.items.size(); ++l)
      EXPECT_EQ(usage.Taken(w, l), expected[w][l]) << w << " " << l;
  EXPECT_EQ(usage.Most(), 2u);
  EXPECT_EQ(usage.Queries(), 3u);
}

TEST(LinkUsage, TheCountsAddUpToTheTakenEntries) {
  const TestSceneRecords r = MakeSceneRecords(SceneKind::Dense, 20, 20, 2);
  const LabScene scene(r.waypoints, r.obstacles);
  LinkUsage usage(scene);
  std::uint64_t taken = 0;
  for (std::size_t s = 0; s < scene.Size(); ++s)
    for (std::size_t g = 0; g < scene.Size(); ++g) taken += usage.Add(s, g).taken;
  std::uint64_t counted = 0;
  for (std::size_t w = 0; w < scene.Size(); ++w)
    for (std::size_t l = 0; l < scene.At(w)->links.items.size(); ++l) counted += usage.Taken(w, l);
  EXPECT_EQ(counted, taken);
  EXPECT_GT(taken, 0u);
}

}  // namespace
