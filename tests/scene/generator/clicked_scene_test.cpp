// The scene generate makes: its clicks drawn from the seed, and the scene those clicks make.
#include "scene/generator/clicked_scene.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "scene/click_effects.h"
#include "tests/scene/editing_session.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

Points ObstacleEnds(const ScenePlan& plan) {
  Points ends;
  for (const Obstacle& o : plan.obstacles) {
    ends.emplace_back(static_cast<int>(o.x1), static_cast<int>(o.y1));
    ends.emplace_back(static_cast<int>(o.x2), static_cast<int>(o.y2));
  }
  return ends;
}

Points WaypointPoints(const ScenePlan& plan) {
  Points points;
  for (const Vec3& p : plan.waypoints) {
    EXPECT_EQ(p.y, 0.0f);
    points.emplace_back(static_cast<int>(p.x), static_cast<int>(p.z));
  }
  return points;
}

// The expected clicks were worked out apart from this code: the 64-bit Mersenne Twister as its
// authors published it (checked against the standard's 10000th output), each output taken
// modulo the width, then the next modulo the height.
TEST(ClickedScene, ClicksComeFromTheSeedObstacleEndsFirstThenWaypoints) {
  const ScenePlan plan = PlanClickedScene({12, 3, 7, 300, 200});
  EXPECT_EQ(ObstacleEnds(plan),
            (Points{{15, 50}, {78, 46}, {121, 28}, {9, 118}, {81, 140}, {46, 65}}));
  EXPECT_EQ(WaypointPoints(plan), (Points{{243, 54}, {192, 65}, {77, 161}, {147, 54}, {49, 92},
                                          {40, 135}, {201, 108}, {279, 168}, {15, 66}, {219, 52},
                                          {85, 157}, {60, 14}}));

  const ScenePlan other = PlanClickedScene({3, 1, 1, 800, 600});
  EXPECT_EQ(ObstacleEnds(other), (Points{{328, 462}, {730, 246}}));
  EXPECT_EQ(WaypointPoints(other), (Points{{184, 9}, {628, 465}, {448, 424}}));

  // A client area of one pixel takes every click at (0, 0); no counts, no clicks.
  const ScenePlan pixel = PlanClickedScene({2, 1, 99, 1, 1});
  EXPECT_EQ(ObstacleEnds(pixel), (Points{{0, 0}, {0, 0}}));
  EXPECT_EQ(WaypointPoints(pixel), (Points{{0, 0}, {0, 0}}));
  const ScenePlan none = PlanClickedScene({0, 0, 7, 300, 200});
  EXPECT_TRUE(none.obstacles.empty() && none.waypoints.empty());
}

// The scene is the one the editor's click effects make from the same clicks, and the progress
// is told once per obstacle and once per waypoint.
TEST(ClickedScene, IsTheSceneTheEditorsClicksMake) {
  for (const ClickedSceneSetup& setup :
       {ClickedSceneSetup{40, 12, 3, 800, 600}, ClickedSceneSetup{25, 30, 11, 200, 150},
        ClickedSceneSetup{6, 0, 5, 1, 1}}) {
    ObstacleSet obstacles;
    WaypointGraph graph{obstacles};
    int placed = 0;
    MakeClickedScene(setup, obstacles, graph, [&] { ++placed; });
    EXPECT_EQ(placed, setup.obstacles + setup.waypoints);

    const ScenePlan plan = PlanClickedScene(setup);
    ObstacleSet clickedObstacles;
    WaypointGraph clicked{clickedObstacles};
    for (const Obstacle& o : plan.obstacles) {
      PlaceObstacleEnd(clickedObstacles, static_cast<std::int32_t>(o.x1),
                       static_cast<std::int32_t>(o.y1));
      PlaceObstacleEnd(clickedObstacles, static_cast<std::int32_t>(o.x2),
                       static_cast<std::int32_t>(o.y2));
    }
    for (const Vec3& p : plan.waypoints) {
      PlaceWaypoint(clicked, static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.z));
    }

    ASSERT_EQ(obstacles.items.size(), clickedObstacles.items.size());
    for (std::size_t i = 0; i < obstacles.items.size(); ++i) {
      const Obstacle& a = *obstacles.items[i];
      const Obstacle& b = *clickedObstacles.items[i];
      EXPECT_TRUE(a.id == b.id && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2)
          << "obstacle " << i;
    }
    EXPECT_TRUE(SameGraph(graph, clicked));
  }
}

}  // namespace
