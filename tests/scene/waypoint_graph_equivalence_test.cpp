// The waypoint graph against the plain reference: after every step of random editing
// sequences both hold the same links, and a few small scenes show the faults a reused answer
// could hide.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <unordered_map>

#include "bench/reference/reference_waypoint_graph.h"
#include "bench/scene_generator.h"
#include "scene/waypoint_graph.h"

namespace {

template <typename Graph>
std::unordered_map<const Waypoint*, std::size_t> IndexOf(const Graph& g) {
  std::unordered_map<const Waypoint*, std::size_t> index;
  for (std::size_t i = 0; i < g.items.size(); ++i) index[g.items[i].get()] = i;
  return index;
}

// The same waypoints (ids, position bits, link counters) with the same links: id, target id,
// target by index, cost bits, in the same order.
template <typename A, typename B>
::testing::AssertionResult SameGraph(const A& a, const B& b) {
  if (a.nextId != b.nextId) {
    return ::testing::AssertionFailure() << "nextId " << a.nextId << " vs " << b.nextId;
  }
  if (a.items.size() != b.items.size()) {
    return ::testing::AssertionFailure()
           << "waypoints " << a.items.size() << " vs " << b.items.size();
  }
  const auto indexA = IndexOf(a);
  const auto indexB = IndexOf(b);
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const Waypoint& wa = *a.items[i];
    const Waypoint& wb = *b.items[i];
    std::ostringstream where;
    where << "waypoint " << i << " (id " << wa.id << ")";
    if (wa.id != wb.id ||
        std::bit_cast<std::uint32_t>(wa.position.x) !=
            std::bit_cast<std::uint32_t>(wb.position.x) ||
        std::bit_cast<std::uint32_t>(wa.position.z) !=
            std::bit_cast<std::uint32_t>(wb.position.z)) {
      return ::testing::AssertionFailure() << where.str() << ": record differs";
    }
    if (wa.links.nextId != wb.links.nextId) {
      return ::testing::AssertionFailure()
             << where.str() << ": links.nextId " << wa.links.nextId << " vs " << wb.links.nextId;
    }
    if (wa.links.items.size() != wb.links.items.size()) {
      return ::testing::AssertionFailure() << where.str() << ": " << wa.links.items.size()
                                           << " links vs " << wb.links.items.size();
    }
    for (std::size_t k = 0; k < wa.links.items.size(); ++k) {
      const Link& la = *wa.links.items[k];
      const Link& lb = *wb.links.items[k];
      const auto ta = indexA.find(la.target);
      const auto tb = indexB.find(lb.target);
      const bool sameTarget = ta != indexA.end() && tb != indexB.end() && ta->second == tb->second;
      if (la.id != lb.id || la.targetId != lb.targetId || !sameTarget ||
          std::bit_cast<std::uint32_t>(la.cost) != std::bit_cast<std::uint32_t>(lb.cost)) {
        return ::testing::AssertionFailure()
               << where.str() << ", link " << k << ": id " << la.id << "/" << lb.id << ", target "
               << la.targetId << "/" << lb.targetId << ", cost " << la.cost << "/" << lb.cost;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// One obstacle set read by both graphs.
struct Twins {
  ObstacleSet obstacles;
  ReferenceWaypointGraph reference{obstacles};
  WaypointGraph fast{obstacles};

  void Click(Vec3 p) {
    reference.RebuildLinks(reference.AddWaypoint(p));
    fast.RebuildLinks(fast.AddWaypoint(p));
  }
  void AddObstacle(float x1, float y1, float x2, float y2) {
    Obstacle* o = obstacles.Create();
    o->x1 = x1;
    o->y1 = y1;
    o->x2 = x2;
    o->y2 = y2;
  }
  // What a graph file load does: waypoints made by Create, links set by hand.
  void Load(const std::vector<Vec3>& positions,
            const std::vector<std::pair<std::size_t, std::size_t>>& links) {
    auto load = [&](auto& g) {
      g.Clear();
      const std::size_t base = g.items.size();
      for (const Vec3& p : positions) g.Create()->position = p;
      for (const auto& [from, to] : links) {
        Waypoint* target = g.items[base + to].get();
        Link* l = g.items[base + from]->links.Create();
        l->target = target;
        l->targetId = target->id;
        l->cost = 123.0f;
      }
    };
    load(reference);
    load(fast);
  }
};

std::vector<std::int32_t> Targets(const Waypoint& w) {
  std::vector<std::int32_t> targets;
  for (const auto& l : w.links.items) targets.push_back(l->targetId);
  return targets;
}

using Ids = std::vector<std::int32_t>;

// Coordinates that make trouble: a small lattice (collinear points, shared and touching
// ends), window pixels, fractions, values past the 32-bit products and past the grid's range,
// clamped and infinite ones, NaN.
class Palette {
 public:
  explicit Palette(std::uint32_t seed) : random_(seed) {}

  float Coordinate() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    static constexpr float far[] = {-1.0f,      20000.0f,    -16385.0f, 1048576.0f, -1048576.0f,
                                    1048577.0f, -1048577.0f, 3.0e6f,    -1.0e9f,    1.0e9f,
                                    3.0e9f,     -3.0e9f,     inf,       -inf};
    switch (Pick(20)) {
      case 0:
        return far[Pick(std::size(far))];
      case 1:
        return std::numeric_limits<float>::quiet_NaN();
      case 2:
      case 3:
        return static_cast<float>(Pick(2000)) - 50.0f + Fraction();
      default:
        return static_cast<float>(10 * Pick(11));
    }
  }
  Vec3 Position() { return {Coordinate(), Pick(8) == 0 ? 5.0f : 0.0f, Coordinate()}; }
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

 private:
  float Fraction() {
    static constexpr float fractions[] = {0.0f, 0.5f, 0.9f, -0.5f, 0.25f};
    return fractions[Pick(std::size(fractions))];
  }
  std::mt19937 random_;
};

// A random editing session run on both graphs, compared after every step.
void RunSession(std::uint32_t seed, int steps) {
  Palette palette(seed);
  Twins t;
  const int startObstacles = static_cast<int>(palette.Pick(14));
  for (int i = 0; i < startObstacles; ++i) {
    t.AddObstacle(palette.Coordinate(), palette.Coordinate(), palette.Coordinate(),
                  palette.Coordinate());
  }
  for (int step = 0; step < steps; ++step) {
    const std::size_t n = t.reference.items.size();
    std::string what;
    switch (palette.Pick(16)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: {
        what = "click";
        if (n > 40) {
          what = "remove";
          const Vec3 p = palette.Position();
          t.reference.RemoveNearest(p);
          t.fast.RemoveNearest(p);
          break;
        }
        t.Click(palette.Position());
        break;
      }
      case 5: {
        what = "AddWaypoint alone";
        const Vec3 p = palette.Position();
        t.reference.AddWaypoint(p);
        t.fast.AddWaypoint(p);
        break;
      }
      case 6: {
        what = "remove";
        const Vec3 p = palette.Position();
        t.reference.RemoveNearest(p);
        t.fast.RemoveNearest(p);
        break;
      }
      case 7: {
        if (n == 0) break;
        what = "rebuild one";
        const std::size_t i = palette.Pick(n);
        t.reference.RebuildLinks(t.reference.items[i].get());
        t.fast.RebuildLinks(t.fast.items[i].get());
        break;
      }
      case 8: {
        what = "rebuild all";
        const bool flag = palette.Pick(2) == 0;
        t.reference.UpdateLinks(-1, flag);
        t.fast.UpdateLinks(-1, flag);
        break;
      }
      case 9: {
        what = "place a segment point";
        const float x = palette.Coordinate();
        const float y = palette.Coordinate();
        t.obstacles.PlaceSegmentPoint(x, y);
        break;
      }
      case 10:
        what = "remove the last obstacle";
        t.obstacles.RemoveLast();
        break;
      case 11: {
        if (t.obstacles.items.empty()) break;
        what = "write an obstacle's field";
        Obstacle& o = *t.obstacles.items[palette.Pick(t.obstacles.items.size())];
        float* fields[] = {&o.x1, &o.y1, &o.x2, &o.y2};
        // Sometimes onto a waypoint's position, so the obstacle ends on it.
        if (n > 0 && palette.Pick(2) == 0) {
          const Vec3 p = t.reference.items[palette.Pick(n)]->position;
          const bool second = palette.Pick(2) == 0;
          *fields[second ? 2 : 0] = p.x;
          *fields[second ? 3 : 1] = p.z;
        } else {
          *fields[palette.Pick(4)] = palette.Coordinate();
        }
        break;
      }
      case 12: {
        if (n == 0) break;
        what = "move a waypoint";
        const std::size_t i = palette.Pick(n);
        const Vec3 p = palette.Position();
        t.reference.items[i]->position = p;
        t.fast.items[i]->position = p;
        break;
      }
      case 13: {
        what = "load";
        if (palette.Pick(3) == 0) {
          // Ids handed out again from an earlier value.
          const std::int32_t id = static_cast<std::int32_t>(palette.Pick(10));
          t.reference.nextId = id;
          t.fast.nextId = id;
        }
        std::vector<Vec3> positions;
        const std::size_t count = palette.Pick(25);
        for (std::size_t i = 0; i < count; ++i) positions.push_back(palette.Position());
        std::vector<std::pair<std::size_t, std::size_t>> links;
        for (std::size_t i = 0; count > 0 && i < 3 * count; ++i) {
          links.emplace_back(palette.Pick(count), palette.Pick(count));
        }
        t.Load(positions, links);
        break;
      }
      case 14: {
        if (n == 0) break;
        what = "drop the links to an id";
        const std::int32_t id = t.reference.items[palette.Pick(n)]->id;
        t.reference.UpdateLinks(id, false);
        t.fast.UpdateLinks(id, false);
        break;
      }
      case 15:
        what = palette.Pick(4) == 0 ? "clear the obstacles" : "add a degenerate obstacle";
        if (what[0] == 'c') {
          t.obstacles.Clear();
        } else {
          const float x = palette.Coordinate();
          const float y = palette.Coordinate();
          if (palette.Pick(2) == 0) {
            t.AddObstacle(x, y, x, y);  // zero length
          } else {
            t.AddObstacle(x, y, -1.0f, -1.0f);  // open
          }
        }
        break;
    }
    ASSERT_TRUE(SameGraph(t.reference, t.fast))
        << "seed " << seed << ", step " << step << " (" << what << ")";
  }
}

TEST(WaypointGraphEquivalence, RandomEditingSessions) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    RunSession(seed, 150);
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
