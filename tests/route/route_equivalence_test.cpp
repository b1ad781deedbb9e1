// The search and the shortening against their plain step-by-step forms, on random graphs with
// back-ups, revisits, ties, links to the waypoint itself and links sharing ids.

#include <gtest/gtest.h>

#include <random>

#include "route/reference/reference_route_search.h"
#include "route_test_graph.h"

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
