// The graph optimum against Floyd-Warshall on small random graphs, and the search per start
// against the plain search per query, bit for bit.

#include "lab/optima/graph_optimum.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "lab/comparison/route_length.h"

namespace {

TEST(GraphOptimum, AgreesWithFloydWarshallOnRandomGraphs) {
  std::mt19937 random(7);
  int reached = 0, unreachable = 0;
  for (int trial = 0; trial < 300; ++trial) {
    ObstacleSet obstacles;
    WaypointGraph graph{obstacles};
    const int n = std::uniform_int_distribution<int>(1, 9)(random);
    // The draws are divided by 3 as integers below, so positions are whole numbers from 0 to 10:
    // 27, 28 and 29 all give 9, and only 30 gives 10.
    std::uniform_int_distribution<int> coordinate(0, 30);
    for (int i = 0; i < n; ++i) {
      // Some waypoints share a place, so that steps of length 0 occur.
      graph.Create()->position = {static_cast<float>(coordinate(random) / 3), 0.0f,
                                  static_cast<float>(coordinate(random) / 3)};
    }
    // Random directed links, with repeats, links to self and stored costs that lie.
    std::uniform_int_distribution<int> pick(0, n - 1);
    // At most two links per waypoint on average keeps the graphs sparse, so that pairs with no
    // path occur too.
    const int links = std::uniform_int_distribution<int>(0, 2 * n)(random);
    for (int k = 0; k < links; ++k) {
      Waypoint* from = graph.items[pick(random)].get();
      Waypoint* to = graph.items[pick(random)].get();
      Link* l = from->links.Create();
      l->target = to;
      l->targetId = to->id;
      // A search that added up stored costs would get negative lengths and differ from the matrix,
      // which measures positions.
      l->cost = -5.0f;
    }

    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> fw(n, std::vector<double>(n, inf));
    for (int i = 0; i < n; ++i) {
      // Set before the links are read, so a link to self cannot raise it: the minimum keeps 0.
      fw[i][i] = 0;
      for (const auto& l : graph.items[i]->links.items) {
        // The id serves as an index here, so ids must match the order in graph.items.
        const int j = l->target->id;
        fw[i][j] = std::min(fw[i][j], Distance(graph.items[i]->position, l->target->position));
      }
    }
    // k must be the outermost loop: after its round, fw holds the shortest lengths over paths
    // whose inner waypoints are numbered 0 to k. Unreachable pairs stay at inf, as inf plus
    // anything here is inf.
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) fw[i][j] = std::min(fw[i][j], fw[i][k] + fw[k][j]);

    const LinkTable table(graph);
    for (int s = 0; s < n; ++s) {
      const LinkDistances fromStart(table, s);
      for (int g = 0; g < n; ++g) {
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " " << s << " -> " << g);
        const GraphPath fast = fromStart.PathTo(g);
        const GraphPath plain = PlainGraphOptimum(graph, s, g);
        ASSERT_EQ(fast.found, plain.found);
        EXPECT_EQ(fast.length, plain.length);
        ASSERT_EQ(fast.found, fw[s][g] < inf);
        if (!fast.found) {
          EXPECT_TRUE(fast.steps.empty());
          ++unreachable;
          continue;
        }
        ++reached;
        // The matrix joins partial sums in another order than a walk along the path, so rounding
        // may differ; a length of 9 allows 1e-11.
        EXPECT_NEAR(fast.length, fw[s][g], 1e-12 * (1 + fw[s][g]));
        ASSERT_GE(fast.steps.size(), 2u);
        EXPECT_EQ(fast.steps.front(), static_cast<std::size_t>(s));
        EXPECT_EQ(fast.steps.back(), static_cast<std::size_t>(g));
        if (s == g) {
          // A path from a waypoint to itself names it twice, with no link needed, so the link
          // check below is skipped.
          EXPECT_EQ(fast.steps, (std::vector<std::size_t>{fast.steps[0], fast.steps[0]}));
          EXPECT_EQ(fast.length, 0.0);
          continue;
        }
        // The path is made of links, and its length is measured as every route is.
        std::vector<const Waypoint*> steps;
        for (std::size_t i = 0; i < fast.steps.size(); ++i) {
          steps.push_back(graph.items[fast.steps[i]].get());
          if (i == 0) continue;
          const auto& links = graph.items[fast.steps[i - 1]]->links.items;
          EXPECT_TRUE(std::any_of(links.begin(), links.end(),
                                  [&](const auto& l) { return l->target == steps.back(); }));
        }
        EXPECT_EQ(RouteLength(steps), fast.length);
      }
    }
  }
  // These totals keep the test from passing on graphs that hardly exercise one of the outcomes.
  EXPECT_GT(reached, 1000);
  EXPECT_GT(unreachable, 300);
}

}  // namespace
