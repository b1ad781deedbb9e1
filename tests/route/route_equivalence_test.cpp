// The search and the shortening against their plain step-by-step forms, on random graphs with
// back-ups, revisits, ties, links to the waypoint itself and links sharing ids.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "route/reference/reference_route_search.h"
#include "route_test_graph.h"
#include "scene/generator/scene_generator.h"

namespace {

std::vector<std::pair<LinkKey, bool>> Entries(const RouteSearch& search) {
  return {search.visited.begin(), search.visited.end()};
}

TEST(RouteEquivalence, FindRouteAndShortenRouteMatchTheirPlainForms) {
  std::mt19937 random(20261222);
  int found = 0;
  for (int round = 0; round < 400; ++round) {
    RouteTestGraph g;
    BuildRandomGraph(g, random, 2 + static_cast<int>(random() % 40),
                     1 + static_cast<int>(random() % 6));
    const auto& items = g.graph.items;
    RouteSearch fast, plain;
    fast.start = plain.start = items[random() % items.size()].get();
    fast.goal = plain.goal = items[random() % items.size()].get();

    const bool fastFound = fast.FindRoute();
    ASSERT_EQ(fastFound, ReferenceFindRoute(plain)) << "round " << round;
    ASSERT_EQ(RouteWaypoints(fast), RouteWaypoints(plain)) << "round " << round;
    ASSERT_EQ(Entries(fast), Entries(plain)) << "round " << round;
    ASSERT_EQ(fast.goalPosition.x, plain.goalPosition.x);
    found += fastFound;

    fast.ShortenRoute();
    ReferenceShortenRoute(plain);
    ASSERT_EQ(RouteWaypoints(fast), RouteWaypoints(plain)) << "round " << round;
  }
  EXPECT_GT(found, 100);  // the rounds do find routes, long ones among them
}

// The search on the plain form's terms, and the visited set as an ordered map would iterate it.
::testing::AssertionResult SameSearch(RouteSearch& fast, RouteSearch& plain) {
  const bool fastFound = fast.FindRoute();
  if (fastFound != ReferenceFindRoute(plain)) return ::testing::AssertionFailure() << "results";
  if (RouteWaypoints(fast) != RouteWaypoints(plain)) return ::testing::AssertionFailure() << "routes";
  if (Entries(fast) != Entries(plain)) return ::testing::AssertionFailure() << "visited entries";
  if (fast.visited.Sorted() != plain.visited.Sorted())
    return ::testing::AssertionFailure() << "visited entries in key order";
  return ::testing::AssertionSuccess();
}

// Waypoints where no distance to them is below the largest float, or where one only just is:
// such targets are never taken, or taken only as the plain scan takes them.
TEST(RouteEquivalence, FarAndUndefinedPositions) {
  std::mt19937 random(99);
  const float specials[] = {std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            1.8e19f,  // a square just below or above the largest float
                            1.9e19f, 1e19f};
  for (int round = 0; round < 300; ++round) {
    RouteTestGraph g;
    BuildRandomGraph(g, random, 2 + static_cast<int>(random() % 30),
                     1 + static_cast<int>(random() % 8));
    for (const auto& w : g.graph.items) {
      if (random() % 3 != 0) continue;
      float& c = random() % 2 == 0 ? w->position.x : w->position.z;
      c = specials[random() % std::size(specials)];
    }
    const auto& items = g.graph.items;
    RouteSearch fast, plain;
    fast.start = plain.start = items[random() % items.size()].get();
    fast.goal = plain.goal = items[random() % items.size()].get();
    ASSERT_TRUE(SameSearch(fast, plain)) << "round " << round;
  }
}

// Scenes made by clicks, as the editor and the studies search them: every ordered pair of a
// small medium scene and of a dense one (whose walls leave goals unreachable, so that whole
// parts of the graph are searched and every waypoint there scanned again and again), each
// search after the one before in the same two searches.
TEST(RouteEquivalence, EveryPairOfGeneratedScenes) {
  for (const SceneSetup setup : {SceneSetup{SceneKind::Medium, 120, 300, 3},
                                 SceneSetup{SceneKind::Dense, 120, 300, 5},
                                 SceneSetup{SceneKind::Open, 40, 30, 1}}) {
    ObstacleSet obstacles;
    WaypointGraph graph(obstacles);
    const ScenePlan plan = PlanScene(setup);
    DrawObstacles(obstacles, plan);
    PlaceOneByOne(graph, plan.waypoints);
    RouteSearch fast, plain;
    int failed = 0;
    for (const auto& from : graph.items) {
      for (const auto& to : graph.items) {
        fast.start = plain.start = from.get();
        fast.goal = plain.goal = to.get();
        ASSERT_TRUE(SameSearch(fast, plain)) << setup.Name() << " from " << from->id << " to " << to->id;
        failed += fast.routeList.items.empty();
      }
    }
    if (setup.kind == SceneKind::Dense) {
      EXPECT_GT(failed, 100) << setup.Name();
    }
  }
}

TEST(RouteEquivalence, ShortenRouteMatchesOnArbitraryRoutes) {
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    RouteTestGraph g;
    BuildRandomGraph(g, random, 2 + static_cast<int>(random() % 12),
                     static_cast<int>(random() % 4));
    const auto& items = g.graph.items;
    RouteSearch fast, plain;
    const int length = static_cast<int>(random() % 120);  // short and long routes alike
    for (int i = 0; i < length; ++i) {
      Waypoint* w = items[random() % items.size()].get();
      fast.routeList.Create()->waypoint = w;
      plain.routeList.Create()->waypoint = w;
    }
    fast.ShortenRoute();
    ReferenceShortenRoute(plain);
    ASSERT_EQ(RouteWaypoints(fast), RouteWaypoints(plain)) << "round " << round;
    // The steps kept are the same steps, with their ids.
    for (std::size_t i = 0; i < fast.routeList.items.size(); ++i) {
      ASSERT_EQ(fast.routeList.items[i]->id, plain.routeList.items[i]->id) << "round " << round;
    }
  }
}

}  // namespace
