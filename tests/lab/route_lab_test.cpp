// The four routes of every query of generated scenes: the ratios and their flags.

#include "lab/comparison/route_lab.h"

#include <gtest/gtest.h>

#include "lab/comparison/route_length.h"
#include "tests/lab/lab_test_scene.h"

namespace {

// A ratio may fall short of 1 only by the rounding of its lengths' last bits.
constexpr double kRounding = 1e-12;

// Passed by reference through several CheckAllPairs calls, so a test's totals cover all of its
// scenes.
struct Tally {
  int queries = 0;
  int below = 0;  // ratios below 1, all flagged
};

// Compares every ordered pair of waypoints, a start at its own goal included, so a scene of 40
// waypoints gives 1600 queries.
void CheckAllPairs(const TestSceneRecords& records, bool expectNoCrossing, Tally& tally) {
  const LabScene scene(records.waypoints, records.obstacles);
  RouteLab lab(scene, 2);
  lab.PrepareSightings(std::vector<bool>(scene.Size(), true), 2);
  QueryWorker worker(lab);
  for (std::size_t s = 0; s < scene.Size(); ++s) {
    for (std::size_t g = 0; g < scene.Size(); ++g) {
      SCOPED_TRACE(::testing::Message() << s << " -> " << g);
      const RouteComparison c = worker.Compare(s, g);
      ++tally.queries;
      const EditorRoute& greedy = c.editor.greedy;
      const EditorRoute& shortened = c.editor.shortened;
      // A mismatch here leaves the whole function, so the remaining pairs go uncounted in the
      // tally.
      ASSERT_EQ(greedy.found, c.graph.found);
      EXPECT_EQ(shortened.found, greedy.found);
      EXPECT_LE(shortened.length, greedy.length);
      // Only the shortening makes steps that are no links.
      EXPECT_TRUE(greedy.reversedJump.empty());
      if (expectNoCrossing) {
        EXPECT_TRUE(greedy.crossesObstacle.empty());
        EXPECT_TRUE(shortened.crossesObstacle.empty());
        EXPECT_TRUE(c.graphCrossesObstacle.empty());
      }
      // The editor's figures: forward steps are the taken entries.
      if (greedy.found && s != g) {
        // The start is one step, each taken link adds one and each backup removes one: five links
        // taken and three backups leave a route of three waypoints, 3 + 3 = 1 + 5. A start at its
        // goal is left out because its route names the waypoint twice.
        EXPECT_EQ(greedy.steps.size() + c.editor.backups, 1 + c.editor.taken);
      }
      const bool crossing = !c.graphCrossesObstacle.empty() || !shortened.crossesObstacle.empty();
      const bool reversed = !shortened.reversedJump.empty();
      for (RatioKind kind : kRatioKinds) {
        const Ratio& r = c.Of(kind);
        if (!r.value) {
          EXPECT_FALSE(r.missing.empty());
          continue;
        }
        // A value such as 1 - 1e-13 passes as rounding; 0.99 goes on and needs a cause.
        if (*r.value >= 1.0 - kRounding) continue;
        ++tally.below;
        SCOPED_TRACE(RatioName(kind));
        // Each kind accepts only the causes that can bring it below 1. Greedy follows links, so it
        // has no excuse against the optimum over the same links; the total accepts a crossing as
        // well as a reversed jump.
        switch (kind) {
          case RatioKind::greedy:
            ADD_FAILURE() << "greedy below the graph optimum: " << *r.value;
            break;
          case RatioKind::shortened:
            EXPECT_TRUE(reversed) << *r.value;
            break;
          case RatioKind::placement:
            EXPECT_FALSE(c.graphCrossesObstacle.empty()) << *r.value;
            break;
          case RatioKind::total:
            EXPECT_TRUE(crossing || reversed) << *r.value;
            break;
        }
        EXPECT_FALSE(ExplainRatios(c).empty());
      }
    }
  }
}

TEST(RouteLab, RatiosOfScenesDrawnBeforeTheirWaypoints) {
  Tally tally;
  for (SceneKind kind : {SceneKind::Medium, SceneKind::Dense}) {
    for (std::uint32_t seed : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << SceneKindName(kind) << " seed " << seed);
      CheckAllPairs(MakeSceneRecords(kind, 40, 30, seed), true, tally);
    }
  }
  // Two kinds by two seeds, 6400 queries. The count also catches scenes whose records failed to
  // parse, since those come back empty and would pass without a single comparison.
  EXPECT_EQ(tally.queries, 4 * 40 * 40);
}

TEST(RouteLab, RatiosBelowOneAreFlagged) {
  // Obstacles drawn across the links: the optima over links can pass through walls.
  Tally tally;
  for (std::uint32_t seed : {3u, 4u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    CheckAllPairs(MakeSceneRecords(SceneKind::Dense, 40, 30, seed, false), false, tally);
  }
  // Without at least one ratio below 1, the flag checks above would never have run.
  EXPECT_GT(tally.below, 0);
}

TEST(RouteLab, StartAtTheGoal) {
  const TestSceneRecords records = MakeSceneRecords(SceneKind::Medium, 5, 3, 1);
  const LabScene scene(records.waypoints, records.obstacles);
  RouteLab lab(scene, 1);
  lab.PrepareSightings(std::vector<bool>(scene.Size(), true), 1);
  QueryWorker worker(lab);
  const RouteComparison c = worker.Compare(2, 2);
  EXPECT_EQ(c.editor.greedy.steps, (std::vector<std::size_t>{2, 2}));
  EXPECT_EQ(c.graph.steps, (std::vector<std::size_t>{2, 2}));
  EXPECT_EQ(c.editor.visited, 0u);
  EXPECT_EQ(c.editor.backups, 0u);
  ASSERT_TRUE(c.geometric.found);
  EXPECT_EQ(c.geometric.length, 0.0);
  // A ratio over a length of 0 has no value, and the reason names the optimum it is measured
  // against: the graph's for greedy and shortened, the geometric one for placement and total.
  for (RatioKind kind : kRatioKinds) {
    EXPECT_FALSE(c.Of(kind).value);
    EXPECT_EQ(c.Of(kind).missing,
              kind == RatioKind::greedy || kind == RatioKind::shortened
                  ? "the graph optimum's length is 0"
                  : "the geometric optimum's length is 0");
  }
}

}  // namespace
