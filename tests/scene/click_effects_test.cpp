/*
 * Checks what clicks in the editor do to the scene: one adds a waypoint and links it with those in
 * sight, the other sets obstacle ends in pairs. Link ids are compared as well as targets, since
 * they reveal how often each list was rebuilt.
 */
#include "scene/click_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/scene/link_view.h"

namespace {

TEST(ClickEffects, AWaypointIsPlacedAtXZeroYAndItsLinksAreBuiltTwice) {
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  Waypoint* a = PlaceWaypoint(graph, 100, 100);
  EXPECT_EQ(a->position.x, 100.0f);
  EXPECT_EQ(a->position.y, 0.0f);
  EXPECT_EQ(a->position.z, 100.0f);
  PlaceWaypoint(graph, 200, 100);
  // The new waypoint's links come twice (ids 0, then 1); the one it sees is rebuilt once.
  EXPECT_EQ(Links(*graph.items[0]), (std::vector<LinkView>{{1, 0, 100}}));
  EXPECT_EQ(Links(*graph.items[1]), (std::vector<LinkView>{{0, 1, 100}}));
  PlaceWaypoint(graph, 150, 200);
  // From (150, 200) both older waypoints are 50 away in x and 100 in z: 2500 + 10000 = 12500.
  const float diagonal = std::sqrt(12500.0f);
  // Ids go on from each list's counter. The first waypoint had used id 0, so its rebuilt links
  // take 1 and 2; the second had used 0 and 1 and takes 2 and 3; the new one takes 0 and 1, then 2
  // and 3.
  EXPECT_EQ(Links(*graph.items[0]), (std::vector<LinkView>{{1, 1, 100}, {2, 2, diagonal}}));
  EXPECT_EQ(Links(*graph.items[1]), (std::vector<LinkView>{{0, 2, 100}, {2, 3, diagonal}}));
  EXPECT_EQ(Links(*graph.items[2]), (std::vector<LinkView>{{0, 2, diagonal}, {1, 3, diagonal}}));

  // Whole client points become the nearest float, as the editor's click converts them.
  const Waypoint* far = PlaceWaypoint(graph, 16777217, std::numeric_limits<std::int32_t>::min());
  // 2^24 + 1 lies halfway between two floats and rounds to the even one, 2^24; -2^31 below is
  // exact.
  EXPECT_EQ(far->position.x, 16777216.0f);
  EXPECT_EQ(far->position.z, -2147483648.0f);
}

TEST(ClickEffects, ObstacleEndsBeginAnObstacleAndEndTheOpenOne) {
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  PlaceObstacleEnd(obstacles, 10, 20);
  ASSERT_EQ(obstacles.items.size(), 1u);
  EXPECT_TRUE(obstacles.items[0]->IsOpen());
  PlaceObstacleEnd(obstacles, 30, -40);
  PlaceObstacleEnd(obstacles, 5, 6);
  ASSERT_EQ(obstacles.items.size(), 2u);
  const Obstacle& first = *obstacles.items[0];
  EXPECT_EQ((std::vector<float>{first.x1, first.y1, first.x2, first.y2}),
            (std::vector<float>{10, 20, 30, -40}));
  EXPECT_TRUE(obstacles.items[1]->IsOpen());
  EXPECT_EQ(obstacles.items[1]->x1, 5.0f);

  // A placed obstacle blocks the sight of waypoints placed after it.
  PlaceObstacleEnd(obstacles, 5, 100);
  // The wall now runs from (5, 6) to (5, 100), its y read as the waypoints' z, so it cuts the line
  // between these two at (5, 50).
  PlaceWaypoint(graph, 0, 50);
  PlaceWaypoint(graph, 10, 50);
  EXPECT_TRUE(graph.items[0]->links.items.empty());
  EXPECT_TRUE(graph.items[1]->links.items.empty());
}

}  // namespace
