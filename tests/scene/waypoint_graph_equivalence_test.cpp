// The waypoint graph against the plain reference: after every step of random editing
// sequences both hold the same links, and a few small scenes show the faults a reused answer
// could hide.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "scene/generator/scene_generator.h"
#include "scene/reference/reference_waypoint_graph.h"
#include "scene/waypoint_graph.h"
#include "tests/scene/editing_session.h"

namespace {

std::vector<std::int32_t> Targets(const Waypoint& w) {
  std::vector<std::int32_t> targets;
  for (const auto& l : w.links.items) targets.push_back(l->targetId);
  return targets;
}

using Ids = std::vector<std::int32_t>;

// A random editing session run on both graphs, compared after every step.
void RunSession(std::uint32_t seed, int steps, bool tamperLinks = false) {
  EditingSession session(seed);
  session.tamperLinks = tamperLinks;
  for (int step = 0; step < steps; ++step) {
    const std::string what = session.Step();
    ASSERT_TRUE(SameGraph(session.t.reference, session.t.fast))
        << "seed " << seed << ", step " << step << " (" << what << ")";
  }
}

TEST(WaypointGraphEquivalence, RandomEditingSessions) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    RunSession(seed, 150);
    if (HasFatalFailure()) return;
  }
}

// Rebuilds renew links in their own slots: links written, taken out or added by hand between
// the steps change nothing of what a rebuild gives.
TEST(WaypointGraphEquivalence, RandomSessionsWithLinksChangedByHand) {
  for (std::uint32_t seed = 101; seed <= 120; ++seed) {
    RunSession(seed, 150, true);
    if (HasFatalFailure()) return;
  }
}

// Sessions in window coordinates only, with enough obstacles for the grid to be used.
TEST(WaypointGraphEquivalence, RandomClicksAmongManyObstacles) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    auto pixel = [&](int hi) { return static_cast<float>(random() % static_cast<unsigned>(hi)); };
    Twins t;
    for (int i = 0; i < 60; ++i) {
      const float x = pixel(400), y = pixel(300);
      t.AddObstacle(x, y, x + pixel(120) - 60, y + pixel(120) - 60);
    }
    for (int step = 0; step < 120; ++step) {
      if (step % 10 == 9) {
        const Vec3 p{pixel(400), 0, pixel(300)};
        t.reference.RemoveNearest(p);
        t.fast.RemoveNearest(p);
      } else if (step % 25 == 12) {
        t.obstacles.PlaceSegmentPoint(pixel(400), pixel(300));
        t.obstacles.PlaceSegmentPoint(pixel(400), pixel(300));
      } else {
        t.Click({pixel(400), 0, pixel(300)});
      }
      ASSERT_TRUE(SameGraph(t.reference, t.fast)) << "seed " << seed << ", step " << step;
    }
  }
}

// The index of the waypoint FindNearest gives, or -1 for none.
template <typename Graph>
int NearestIndex(const Graph& g, const Vec3& p) {
  const Waypoint* nearest = g.FindNearest(p);
  for (std::size_t i = 0; i < g.items.size(); ++i) {
    if (g.items[i].get() == nearest) return static_cast<int>(i);
  }
  return nearest == nullptr ? -1 : -2;
}

// Ties fall as the best distance stored as a float decides: with the tied distance exact as a
// float (5) or lowered by rounding to one (the square root of 2), the first waypoint stays
// chosen; raised by it (the square root of 5), each later one compares nearer and the last is
// chosen. RemoveNearest takes the same waypoint.
TEST(WaypointGraphEquivalence, NearestWaypointTiesFallByTheFloatBest) {
  struct Case {
    const char* what;
    std::vector<Vec3> positions;  // around the click at (0, 0, 0)
    int nearest;
  };
  const Case cases[] = {
      {"none", {}, -1},
      {"5, exact", {{9, 0, 9}, {3, 0, 4}, {4, 0, 3}, {0, 0, -5}, {6, 0, 0}}, 1},
      {"root 2, lowered", {{1, 0, 1}, {-1, 0, 1}, {1, 0, -1}}, 0},
      {"root 5, raised", {{1, 0, 2}, {2, 0, 1}, {-2, 0, -1}, {3, 0, 3}}, 2},
      {"root 5 after a nearer one", {{1, 0, 2}, {1, 0, 1}, {2, 0, 1}}, 1},
      {"height counts", {{0, 3, 0}, {2, 0, 0}}, 1},
      {"not a number and infinity are never nearer", {{NAN, 0, 0}, {INFINITY, 0, 0}, {7, 0, 0}},
       2},
      {"nothing finite", {{NAN, 0, 0}, {-INFINITY, 0, 0}}, -1},
  };
  for (const Case& c : cases) {
    Twins t;
    for (const Vec3& p : c.positions) {
      t.reference.Create()->position = p;
      t.fast.Create()->position = p;
    }
    EXPECT_EQ(NearestIndex(t.reference, {0, 0, 0}), c.nearest) << c.what;
    EXPECT_EQ(NearestIndex(t.fast, {0, 0, 0}), c.nearest) << c.what;
    t.reference.RemoveNearest({0, 0, 0});
    t.fast.RemoveNearest({0, 0, 0});
    EXPECT_EQ(t.fast.items.size(), c.positions.size() - (c.nearest >= 0 ? 1 : 0)) << c.what;
    EXPECT_TRUE(SameGraph(t.reference, t.fast)) << c.what;
  }
}

// The nearest waypoint to clicks of every kind, among waypoints placed on a lattice (many ties)
// and at troublesome coordinates: the graph and the reference choose the same one.
TEST(WaypointGraphEquivalence, RandomNearestWaypoints) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    Palette palette(seed);
    Twins t;
    const std::size_t n = palette.Pick(60);
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 p = palette.Position();
      t.reference.Create()->position = p;
      t.fast.Create()->position = p;
    }
    for (int k = 0; k < 200; ++k) {
      const Vec3 click = palette.Position();
      ASSERT_EQ(NearestIndex(t.fast, click), NearestIndex(t.reference, click))
          << "seed " << seed << ", click " << k;
    }
  }
}

TEST(WaypointGraphEquivalence, EachDirectionIsTestedOnItsOwn) {
  // Far out, the rounded crossing place t lands on 1 going from W to O, while from O to W it
  // stays below 0: W cannot see O, but O sees W.
  Twins t;
  t.AddObstacle(1, -5, 1, 5);
  t.Click({-1073741824.0f, 0, 0});
  t.Click({0, 0, 0});
  ASSERT_TRUE(SameGraph(t.reference, t.fast));
  EXPECT_EQ(Targets(*t.fast.items[0]), Ids{});
  EXPECT_EQ(Targets(*t.fast.items[1]), Ids{0});
  // Rebuilding both again must not borrow either answer for the other direction.
  t.fast.RebuildLinks(t.fast.items[0].get());
  t.fast.RebuildLinks(t.fast.items[1].get());
  EXPECT_EQ(Targets(*t.fast.items[0]), Ids{});
  EXPECT_EQ(Targets(*t.fast.items[1]), Ids{0});
}

// Every way of changing the obstacles reaches the next rebuild, hooks or not: a waypoint
// rebuilt before the change must not reuse its old answers.
TEST(WaypointGraphEquivalence, ObstacleChangesReachTheNextRebuild) {
  struct Case {
    const char* change;
    void (*apply)(ObstacleSet&);
    bool aSeesB;
  };
  // a at (0, 0) and b at (100, 0); the set starts with one obstacle off the sight line and
  // one across it at x = 50 that is the last in the set.
  const Case cases[] = {
      {"nothing", [](ObstacleSet&) {}, false},
      {"RemoveLast", [](ObstacleSet& s) { s.RemoveLast(); }, true},
      {"Clear", [](ObstacleSet& s) { s.Clear(); }, true},
      {"the blocking one moved off by a field write", [](ObstacleSet& s) { s.items[1]->y1 = 5; },
       true},
      {"the blocking one's end moved by a fraction only",
       [](ObstacleSet& s) { s.items[1]->y1 = -9.75f; }, false},
      {"both removed, then one drawn across with PlaceSegmentPoint",
       [](ObstacleSet& s) {
         s.Clear();
         s.PlaceSegmentPoint(70, -3);
         s.PlaceSegmentPoint(70, 3);
       },
       false},
      {"both removed, then an open one whose end is across",
       [](ObstacleSet& s) {
         s.Clear();
         s.PlaceSegmentPoint(20, 20);  // open: the segment runs to (-1, -1)
       },
       false},
  };
  for (const Case& c : cases) {
    Twins t;
    t.AddObstacle(50, 10, 50, 40);
    t.AddObstacle(50, -10, 50, 10);
    t.Click({0, 0, 0});
    t.Click({100, 0, 0});
    // b saw nothing, so a was not rebuilt by its click; rebuild it once so it has tested b.
    t.reference.RebuildLinks(t.reference.items[0].get());
    t.fast.RebuildLinks(t.fast.items[0].get());
    ASSERT_EQ(Targets(*t.fast.items[0]), Ids{}) << c.change;
    c.apply(t.obstacles);
    t.reference.RebuildLinks(t.reference.items[0].get());
    t.fast.RebuildLinks(t.fast.items[0].get());
    EXPECT_EQ(Targets(*t.fast.items[0]), c.aSeesB ? Ids{1} : Ids{}) << c.change;
    EXPECT_TRUE(SameGraph(t.reference, t.fast)) << c.change;
  }
}

TEST(WaypointGraphEquivalence, MovedWaypointsAreTestedAgain) {
  Twins t;
  t.AddObstacle(50, -10, 50, 10);
  t.Click({0, 0, 0});
  t.Click({0, 0, 100});
  t.Click({100, 0, 100});
  ASSERT_EQ(Targets(*t.fast.items[0]), (Ids{1, 2}));
  // The target moves behind the obstacle; then the rebuilt waypoint itself moves behind it.
  for (auto* g : {static_cast<NumberedList<Waypoint>*>(&t.reference),
                  static_cast<NumberedList<Waypoint>*>(&t.fast)}) {
    g->items[2]->position = {100, 0, 0};
  }
  t.reference.RebuildLinks(t.reference.items[0].get());
  t.fast.RebuildLinks(t.fast.items[0].get());
  EXPECT_EQ(Targets(*t.fast.items[0]), (Ids{1}));
  for (auto* g : {static_cast<NumberedList<Waypoint>*>(&t.reference),
                  static_cast<NumberedList<Waypoint>*>(&t.fast)}) {
    g->items[1]->position = {100, 0, 1};  // now b sees c again, but not a
  }
  t.reference.RebuildLinks(t.reference.items[1].get());
  t.fast.RebuildLinks(t.fast.items[1].get());
  EXPECT_EQ(Targets(*t.fast.items[1]), (Ids{2}));
  EXPECT_TRUE(SameGraph(t.reference, t.fast));
}

TEST(WaypointGraphEquivalence, LoadedAndReusedIdsGiveNoAnswersToReuse) {
  Twins t;
  t.AddObstacle(50, -10, 50, 10);
  t.Click({0, 0, 0});
  t.Click({0, 0, 100});
  t.Click({100, 0, 100});
  // A load with ids handed out again from 0, the same ids now at other places; the links are
  // taken as stored, two of them across the obstacle.
  t.reference.nextId = 0;
  t.fast.nextId = 0;
  t.Load({{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}, {{0, 1}, {1, 0}, {0, 2}});
  ASSERT_EQ(Targets(*t.fast.items[0]), (Ids{1, 2}));
  // Stored links were never computed: the first rebuild tests every waypoint.
  t.reference.RebuildLinks(t.reference.items[0].get());
  t.fast.RebuildLinks(t.fast.items[0].get());
  EXPECT_EQ(Targets(*t.fast.items[0]), (Ids{2}));
  EXPECT_EQ(Targets(*t.fast.items[1]), (Ids{0}));  // not rebuilt: as stored
  t.Click({100, 0, 100});
  EXPECT_EQ(Targets(*t.fast.items[1]), (Ids{2, 3}));
  EXPECT_TRUE(SameGraph(t.reference, t.fast));
}

TEST(WaypointGraphEquivalence, WaypointsThatOutliveManyRemovalsStayRight) {
  // The graph renumbers what it keeps about the list once many waypoints have gone; what the
  // survivors kept from before must not be read against the new numbering.
  Twins t;
  t.AddObstacle(55, -5, 55, 200);
  auto at = [](int i) {
    return Vec3{static_cast<float>(10 * (i % 15)), 0, static_cast<float>(10 * (i / 15))};
  };
  for (int i = 0; i < 150; ++i) t.Click(at(i));
  for (int i = 5; i < 150; ++i) {
    t.reference.RemoveNearest(at(i));
    t.fast.RemoveNearest(at(i));
  }
  ASSERT_EQ(t.fast.items.size(), 5u);
  t.reference.RebuildLinks(t.reference.items[0].get());
  t.fast.RebuildLinks(t.fast.items[0].get());
  for (int i = 0; i < 150; ++i) {
    const Vec3 p{static_cast<float>(300 + i), 0, static_cast<float>(7 * i)};
    t.reference.Create()->position = p;
    t.fast.Create()->position = p;
  }
  t.reference.RebuildLinks(t.reference.items[1].get());
  t.fast.RebuildLinks(t.fast.items[1].get());
  EXPECT_TRUE(SameGraph(t.reference, t.fast));
}

TEST(SceneGenerator, ReplayGivesTheLinksOfPlacingOneByOne) {
  for (SceneKind kind : {SceneKind::Open, SceneKind::Medium, SceneKind::Dense}) {
    const SceneSetup setup{kind, 60, 30, 3};
    const ScenePlan plan = PlanScene(setup);
    ObstacleSet obstacles;
    DrawObstacles(obstacles, plan);
    ASSERT_EQ(obstacles.items.size(), plan.obstacles.size());

    ReferenceWaypointGraph oneByOne{obstacles};
    PlaceOneByOne(oneByOne, plan.waypoints);
    const LinkHistory history = ComputeLinkHistory(obstacles, plan.waypoints);

    ReferenceWaypointGraph replayed{obstacles};
    PlaceByReplay(replayed, plan.waypoints, history);
    EXPECT_TRUE(SameGraph(oneByOne, replayed)) << setup.Name();

    WaypointGraph fastReplayed{obstacles};
    PlaceByReplay(fastReplayed, plan.waypoints, history);
    EXPECT_TRUE(SameGraph(oneByOne, fastReplayed)) << setup.Name();

    WaypointGraph fastOneByOne{obstacles};
    PlaceOneByOne(fastOneByOne, plan.waypoints);
    EXPECT_TRUE(SameGraph(oneByOne, fastOneByOne)) << setup.Name();

    WaypointGraph copied{obstacles};
    CopyScene(oneByOne, copied);
    EXPECT_TRUE(SameGraph(oneByOne, copied)) << setup.Name();

    // Clicks after a replay: what the replay left to reuse is what one by one leaves.
    for (const Vec3& p : ClickPositions(setup, 5)) {
      oneByOne.RebuildLinks(oneByOne.AddWaypoint(p));
      fastReplayed.RebuildLinks(fastReplayed.AddWaypoint(p));
    }
    EXPECT_TRUE(SameGraph(oneByOne, fastReplayed)) << setup.Name();

    if (kind == SceneKind::Open) {
      for (const auto& w : oneByOne.items) {
        EXPECT_EQ(w->links.items.size(), oneByOne.items.size() - 1) << "an open scene blocks";
      }
    }
  }
}

}  // namespace
