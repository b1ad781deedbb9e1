/*
 * Exercises sight tests, link building, nearest search, removal and id lookup of the waypoint
 * graph on scenes small enough to work out by hand. AddWaypoint links the new waypoint to those it
 * sees and then rebuilds these whole, so the expected link ids depend on the order of the calls.
 * The fixture ties one graph to one obstacle set, and obstacle edits show in the links only after
 * a rebuild. Targets compares just whom a waypoint links to, while Links also compares link ids
 * and costs.
 */
#include "scene/waypoint_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "tests/scene/link_view.h"

namespace {

// Keeps the order of the link list, so a comparison also checks that targets come in the expected
// order. Link ids are left out, which makes it usable after extra rebuilds have moved them on.
std::vector<std::int32_t> Targets(const Waypoint& w) {
  std::vector<std::int32_t> targets;
  for (const auto& l : w.links.items) targets.push_back(l->targetId);
  return targets;
}

class WaypointGraphTest : public ::testing::Test {
 protected:
  // Writes the four ends straight into a new obstacle, so it is complete at once, with no open
  // state in between as with PlaceSegmentPoint.
  void AddObstacle(float x1, float y1, float x2, float y2) {
    Obstacle* o = obstacles.Create();
    o->x1 = x1;
    o->y1 = y1;
    o->x2 = x2;
    o->y2 = y2;
  }
  // A waypoint appended without computing any link.
  Waypoint* Place(float x, float z) {
    // Create only appends: neither this waypoint nor the ones already there get links, which is
    // enough for the lookup tests.
    Waypoint* w = graph.Create();
    w->position = {x, 0, z};
    return w;
  }

  // The graph refers to this set, so the set has to be declared first: members are built in this
  // order and destroyed in reverse.
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
};

// BlocksSight is static and is given two bare waypoints here, so the geometry is tested without a
// graph or any links.
bool Blocks(Vec3 from, Vec3 to, const Obstacle& obstacle) {
  Waypoint w;
  w.position = from;
  Waypoint o;
  o.position = to;
  return WaypointGraph::BlocksSight(w, o, obstacle);
}

constexpr Vec3 At(float x, float z) { return {x, 0, z}; }

Obstacle Segment(float x1, float y1, float x2, float y2) { return Obstacle{0, x1, y1, x2, y2}; }

// s is the place of the crossing along the obstacle, t the place along the sight line; both must
// lie in 0 to 1, ends included. For the obstacle from y = 1 to y = 5 the line y = 0 gives s = (0 -
// 1) / (5 - 1) = -0.25, a miss. Swapping W and O turns t into 1 - t, so at these small coordinates
// both directions agree.
TEST(BlocksSight, TableOfObstaclesAcrossASightLineInBothDirections) {
  const Vec3 w = At(0, 0);
  const Vec3 o = At(10, 0);
  struct Case {
    Obstacle obstacle;
    bool blocks;
    const char* why;
  };
  const Case cases[] = {
      {Segment(5, -5, 5, 5), true, "s = 0.5, t = 0.5"},
      {Segment(5, 1, 5, 5), false, "s = -0.25"},
      {Segment(5, 0, 5, 5), true, "s = 0, through the obstacle's end"},
      {Segment(10, -5, 10, 5), true, "t = 1, through O"},
      {Segment(0, 0, 0, 7), true, "t = 0, through W"},
      {Segment(11, -5, 11, 5), false, "t = 1.1"},
      {Segment(0, 5, 10, 5), false, "parallel"},
      {Segment(2, 0, 8, 0), false, "on the sight line"},
      {Segment(5, 5, 5, 5), false, "zero length"},
      {Segment(5, 5, -1, -1), true, "open obstacle, crosses at W"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Blocks(w, o, c.obstacle), c.blocks) << "W to O: " << c.why;
    EXPECT_EQ(Blocks(o, w, c.obstacle), c.blocks) << "O to W: " << c.why;
  }
}

// Without truncation the first obstacle would stop at y = -0.5, short of the sight line at y = 0,
// and the second would stand at x = 10.9, beyond O at 10.5.
TEST(BlocksSight, TruncatesEveryCoordinateFirst) {
  // The end at -0.5 counts as 0, so the obstacle touches the sight line.
  EXPECT_TRUE(Blocks(At(0, 0), At(10, 0), Segment(5, -5, 5, -0.5f)));
  // O at 10.5 counts as 10, the obstacle at 10.9 as 10: it passes through O.
  EXPECT_TRUE(Blocks(At(0, 0), At(10.5f, 0), Segment(10.9f, -5, 10.9f, 5)));
  // At the same truncated point W and O always see each other.
  EXPECT_FALSE(Blocks(At(3.2f, 4.9f), At(3.7f, 4.1f), Segment(0, 0, 9, 9)));
}

TEST(BlocksSight, FarOutCoordinatesHaveDefinedAnswers) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vec3 from, to;
    Obstacle obstacle;
    bool blocks;
    const char* what;
  };
  // Clamped infinities span -2147483648 to 2147483647, a difference of 4294967295 that no int32
  // holds, and the product of two such spans, about 1.8e19, is beyond int64 as well. NaN turns
  // into 0, so an obstacle made of NaN shrinks to the point (0, 0) and blocks nothing, although W
  // stands on it.
  const Case cases[] = {
      {At(-1e9f, 0), At(1e9f, 0), Segment(0, -1e9f, 0, 1e9f), true, "crossing far beyond 16384"},
      {At(-1e9f, 0), At(1e9f, 0), Segment(0, 1e3f, 0, 1e9f), false, "passing far beyond 16384"},
      {At(20000, 0), At(40000, 0), Segment(30000, -20000, 30000, 20000), true,
       "products beyond 32 bits"},
      {At(-inf, 0), At(inf, 0), Segment(0, -inf, 0, inf), true, "infinities clamp to the limits"},
      {At(-3e9f, -3e9f), At(3e9f, 3e9f), Segment(-3e9f, 3e9f, 3e9f, -3e9f), true,
       "clamped diagonals cross"},
      {At(nan, nan), At(10, 0), Segment(0, 0, 0, 7), true, "NaN counts as 0, at W"},
      {At(nan, 5), At(nan, 9), Segment(-5, 7, 5, 7), true, "NaN x on the obstacle's middle"},
      {At(0, 0), At(10, 0), Segment(nan, nan, nan, nan), false, "NaN obstacle, zero length"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Blocks(c.from, c.to, c.obstacle), c.blocks) << c.what;
  }
}

TEST_F(WaypointGraphTest, EmptyGraph) {
  // An empty graph has no nearest waypoint, so the search gives null and RemoveNearest must leave
  // the graph as it is.
  EXPECT_EQ(graph.FindNearest({0, 0, 0}), nullptr);
  graph.RemoveNearest({0, 0, 0});
  EXPECT_TRUE(graph.items.empty());
  EXPECT_EQ(graph.FindWaypoint(0), nullptr);
  EXPECT_EQ(graph.FindWaypoint(-1), nullptr);

  Waypoint* w = graph.AddWaypoint({100, 0, 100});
  ASSERT_EQ(graph.items.size(), 1u);
  EXPECT_EQ(w, graph.items[0].get());
  EXPECT_EQ(w->id, 0);
  EXPECT_TRUE(w->links.items.empty());
  EXPECT_EQ(w->position.x, 100);
  EXPECT_EQ(w->position.z, 100);
}

TEST_F(WaypointGraphTest, TwoWaypointsLinkEachOtherWithTheDistanceAsCost) {
  Waypoint* a = graph.AddWaypoint({0, 0, 0});
  Waypoint* b = graph.AddWaypoint({60, 0, 80});
  // A view lists target id, link id and cost. The cost is the root of 60 * 60 + 80 * 80, which is
  // 100.
  EXPECT_EQ(Links(*a), (std::vector<LinkView>{{1, 0, 100.0f}}));
  EXPECT_EQ(Links(*b), (std::vector<LinkView>{{0, 0, 100.0f}}));
}

TEST_F(WaypointGraphTest, AddWaypointRebuildsTheWaypointsItSees) {
  Waypoint* a = graph.AddWaypoint({0, 0, 0});
  Waypoint* b = graph.AddWaypoint({100, 0, 0});
  Waypoint* c = graph.AddWaypoint({0, 0, 100});
  // c's links are made first (ids 0, 1), then a and b are rebuilt whole, their ids counting on.
  EXPECT_EQ(Targets(*c), (std::vector<std::int32_t>{0, 1}));
  // a spent link id 0 when b was added, so the rebuild caused by c hands out 1 and 2. The link to
  // b is renewed too, not kept.
  EXPECT_EQ(Links(*a), (std::vector<LinkView>{{1, 1, 100.0f}, {2, 2, 100.0f}}));
  EXPECT_EQ(Links(*b), (std::vector<LinkView>{{0, 1, 100.0f}, {2, 2, std::sqrt(20000.0f)}}));
  EXPECT_EQ(Links(*c), (std::vector<LinkView>{{0, 0, 100.0f}, {1, 1, std::sqrt(20000.0f)}}));
}

// The line from a to c meets the obstacle at (50, 50), exactly its end, and that still blocks. The
// link ids tell who was rebuilt: b has moved on to 1 and 2, while a still has its first id 0.
TEST_F(WaypointGraphTest, WaypointsTheNewOneCannotSeeAreNotTouched) {
  Waypoint* a = graph.AddWaypoint({0, 0, 0});
  Waypoint* b = graph.AddWaypoint({100, 0, 0});
  AddObstacle(50, 50, 50, 150);  // between a and c, not between b and c
  Waypoint* c = graph.AddWaypoint({100, 0, 100});
  EXPECT_EQ(Links(*c), (std::vector<LinkView>{{1, 0, 100.0f}}));
  EXPECT_EQ(Links(*a), (std::vector<LinkView>{{1, 0, 100.0f}}));  // never rebuilt
  EXPECT_EQ(Links(*b), (std::vector<LinkView>{{0, 1, 100.0f}, {2, 2, 100.0f}}));
}

TEST_F(WaypointGraphTest, LinkIdsCountOnAcrossRebuilds) {
  graph.AddWaypoint({0, 0, 0});
  graph.AddWaypoint({30, 0, 40});
  Waypoint* w = graph.AddWaypoint({60, 0, 0});
  EXPECT_EQ(Links(*w), (std::vector<LinkView>{{0, 0, 60.0f}, {1, 1, 50.0f}}));
  graph.RebuildLinks(w);
  // A rebuild makes both links anew but does not reset the counter: ids 0 and 1 are gone, 2 and 3
  // are in use and 4 comes next.
  EXPECT_EQ(Links(*w), (std::vector<LinkView>{{0, 2, 60.0f}, {1, 3, 50.0f}}));
  EXPECT_EQ(w->links.nextId, 4);
}

TEST_F(WaypointGraphTest, ObstacleAcrossAnExistingLinkStaysUntilARebuild) {
  Waypoint* a = graph.AddWaypoint({0, 0, 0});
  Waypoint* b = graph.AddWaypoint({100, 0, 0});
  Waypoint* c = graph.AddWaypoint({0, 0, 100});
  Waypoint* d = graph.AddWaypoint({100, 0, 100});
  ASSERT_EQ(Targets(*a), (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_EQ(Targets(*b), (std::vector<std::int32_t>{0, 2, 3}));

  // Two calls make one obstacle: the first leaves it open, the second sets its other end. No
  // rebuild may come between them, or it would test the open segment.
  obstacles.PlaceSegmentPoint(50, -10);
  obstacles.PlaceSegmentPoint(50, 10);  // across a-b
  EXPECT_EQ(Targets(*a), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(Targets(*b), (std::vector<std::int32_t>{0, 2, 3}));

  // n sees a, c and d but not b (the obstacle lies on the line from n to b).
  Waypoint* n = graph.AddWaypoint({-100, 0, 0});
  EXPECT_EQ(Targets(*n), (std::vector<std::int32_t>{0, 2, 3}));
  EXPECT_EQ(Targets(*a), (std::vector<std::int32_t>{2, 3, 4}));  // rebuilt: no more a-b
  EXPECT_EQ(Targets(*b), (std::vector<std::int32_t>{0, 2, 3}));  // not rebuilt: b-a stays
  EXPECT_EQ(Targets(*c), (std::vector<std::int32_t>{0, 1, 3, 4}));
  EXPECT_EQ(Targets(*d), (std::vector<std::int32_t>{0, 1, 2, 4}));

  // Removing the obstacle adds nothing back either.
  obstacles.RemoveLast();
  EXPECT_EQ(Targets(*a), (std::vector<std::int32_t>{2, 3, 4}));
}

// The line from end to off touches the obstacle at its end, which blocks. From end to online the
// sight line is parallel to the obstacle, which never blocks. From off to online it meets the
// obstacle's line at z = 50, where s = (50 + 10) / 20 = 3, well past the end.
TEST_F(WaypointGraphTest, AWaypointOnAnObstacleSeesOnlyAlongItsLine) {
  AddObstacle(0, -10, 0, 10);
  Waypoint* end = graph.AddWaypoint({0, 0, 10});     // on the obstacle's end
  Waypoint* off = graph.AddWaypoint({20, 0, 0});     // off the line
  Waypoint* online = graph.AddWaypoint({0, 0, 50});  // on the line, beyond the end
  EXPECT_EQ(Targets(*end), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(Targets(*off), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(Targets(*online), (std::vector<std::int32_t>{0, 1}));
}

// a and b both truncate to (5, 5), a point on the obstacle, yet a sight line of zero length is not
// blocked. The cost still comes from the full positions, including the height of 3 that the sight
// test ignores.
TEST_F(WaypointGraphTest, SameTruncatedPointSeesEvenAcrossAnObstacle) {
  AddObstacle(0, 0, 20, 20);
  Waypoint* a = graph.AddWaypoint({5.1f, 0, 5.9f});
  Waypoint* b = graph.AddWaypoint({5.8f, 3, 5.2f});
  ASSERT_EQ(Targets(*a), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(a->links.items[0]->cost, static_cast<float>(Distance(a->position, b->position)));
  Waypoint* c = graph.AddWaypoint({7, 0, 7});
  Waypoint* d = graph.AddWaypoint({7, 0, 7});
  // a, b and c are all seen along the obstacle's own line or from the same point. The links to a
  // and b take ids 0 and 1, which leaves 2 for c, at distance 0.
  EXPECT_EQ(Links(*d).back(), (LinkView{c->id, 2, 0.0f}));
}

// The results fit a best distance kept in float, with a later one winning only if its double value
// is strictly less. Root 5 is 2.23606798 but is kept as 2.23606801, so an equal later waypoint
// wins; root 2 is kept slightly too small, so the first one stays.
TEST_F(WaypointGraphTest, FindNearestTieRules) {
  struct Case {
    Vec3 first, second;
    bool laterWins;
    const char* distance;
  };
  const Case cases[] = {
      {{3, 0, 4}, {4, 0, 3}, false, "5, exact in float"},
      {{1, 0, 1}, {1, 0, -1}, false, "root 2, rounded down in float"},
      {{1, 0, 2}, {2, 0, 1}, true, "root 5, rounded up in float"},
  };
  for (const Case& c : cases) {
    ObstacleSet none;
    WaypointGraph g{none};
    Waypoint* first = g.AddWaypoint(c.first);
    Waypoint* second = g.AddWaypoint(c.second);
    EXPECT_EQ(g.FindNearest({0, 0, 0}), c.laterWins ? second : first) << c.distance;
    // Removal has to follow the same tie rule as the search, so the survivor is the one
    // FindNearest did not return.
    g.RemoveNearest({0, 0, 0});
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.items[0].get(), c.laterWins ? first : second) << c.distance;
  }
}

TEST_F(WaypointGraphTest, FindNearestHasNoDistanceLimit) {
  graph.AddWaypoint({1, 0, 1});
  Waypoint* far = graph.AddWaypoint({1e18f, 0, 0});
  EXPECT_EQ(graph.FindNearest({2e18f, 0, 0}), far);
  // A distance whose square overflows float is never below the starting best.
  EXPECT_EQ(graph.FindNearest({3e38f, 0, 0}), nullptr);
}

TEST_F(WaypointGraphTest, RemoveNearestDropsEveryLinkToItAndKeepsTheRest) {
  graph.AddWaypoint({0, 0, 0});
  graph.AddWaypoint({100, 0, 0});
  graph.AddWaypoint({0, 0, 100});
  graph.AddWaypoint({100, 0, 100});
  // The views are taken before the removal because it edits the link lists themselves. Comparing
  // them later shows that the remaining links keep their order, ids and costs, so no waypoint was
  // rebuilt.
  std::vector<std::vector<LinkView>> before;
  for (const auto& w : graph.items) before.push_back(Links(*w));

  graph.RemoveNearest({5000, 0, -3000});  // far from all; nearest is id 1
  ASSERT_EQ(graph.items.size(), 3u);
  const std::int32_t kept[] = {0, 2, 3};
  // Nothing was removed before this point, so each id equals its index in the earlier list.
  const std::size_t keptIndex[] = {0, 2, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    const Waypoint& w = *graph.items[i];
    EXPECT_EQ(w.id, kept[i]);
    std::vector<LinkView> expected;
    for (const LinkView& l : before[keptIndex[i]])
      if (l.targetId != 1) expected.push_back(l);
    EXPECT_EQ(Links(w), expected) << "waypoint " << w.id;
  }
  // The counter stays at 4, so the freed id 1 is not handed out to the next waypoint.
  EXPECT_EQ(graph.nextId, 4);
}

// The first two points draw an obstacle right across the only sight line. Both links still have id
// 0, which shows that neither drawing nor removing rebuilt anything.
TEST_F(WaypointGraphTest, ObstacleEditsLeaveLinksAlone) {
  graph.AddWaypoint({0, 0, 0});
  graph.AddWaypoint({100, 0, 0});
  obstacles.PlaceSegmentPoint(50, -50);
  obstacles.PlaceSegmentPoint(50, 50);
  obstacles.PlaceSegmentPoint(60, -50);
  obstacles.RemoveLast();
  EXPECT_EQ(Links(*graph.items[0]), (std::vector<LinkView>{{1, 0, 100.0f}}));
  EXPECT_EQ(Links(*graph.items[1]), (std::vector<LinkView>{{0, 0, 100.0f}}));
}

TEST_F(WaypointGraphTest, UpdateLinksMinusOneRebuildsEveryWaypointInOrder) {
  for (int i = 0; i < 6; ++i) graph.AddWaypoint({static_cast<float>(i * 37 % 100), 0,
                                                 static_cast<float>(i * 53 % 100)});
  // The two obstacles cut the square into four parts. Of the six waypoints only 1 and 5, at (37,
  // 53) and (85, 65), and 2 and 4, at (74, 6) and (48, 12), share a part and can see each other.
  AddObstacle(0, 50, 100, 50);
  AddObstacle(30, 0, 30, 100);

  // Expected: what a rebuild of each waypoint alone gives, on a copy of the graph.
  ObstacleSet copyObstacles;
  for (const auto& o : obstacles.items) *copyObstacles.Create() = *o;
  WaypointGraph copy{copyObstacles};
  // The copy needs all positions in place before its first rebuild, since a rebuild looks at the
  // whole list. The link counters are carried over as well, or the link ids compared below would
  // differ.
  for (const auto& w : graph.items) {
    Waypoint* c = copy.Create();
    c->position = w->position;
    c->links.nextId = w->links.nextId;
  }
  for (const auto& w : copy.items) copy.RebuildLinks(w.get());

  graph.UpdateLinks(-1, false);
  for (std::size_t i = 0; i < graph.items.size(); ++i) {
    EXPECT_EQ(Links(*graph.items[i]), Links(*copy.items[i])) << "waypoint " << i;
  }
  // The flag does not matter for -1.
  graph.UpdateLinks(-1, true);
  // Only targets are compared now: the second update has moved the link ids on, while the copy was
  // not rebuilt again.
  for (std::size_t i = 0; i < graph.items.size(); ++i) {
    EXPECT_EQ(Targets(*graph.items[i]), Targets(*copy.items[i])) << "waypoint " << i;
  }
}

TEST_F(WaypointGraphTest, FindWaypointOverGappedIds) {
  for (int i = 0; i < 10; ++i) Place(0, 0);
  // Erasing keeps the rest in ascending order but breaks the match of id and index: id 5 now sits
  // at index 2, so indexing by id would fail.
  std::erase_if(graph.items, [](const auto& w) {
    return w->id != 0 && w->id != 2 && w->id != 5 && w->id != 9;
  });
  for (std::int32_t id : {0, 2, 5, 9}) {
    ASSERT_NE(graph.FindWaypoint(id), nullptr) << id;
    EXPECT_EQ(graph.FindWaypoint(id)->id, id);
  }
  // The extreme values would catch a lookup that compares by subtracting, as the lowest int32
  // minus 9 overflows.
  for (std::int32_t id : {-1, 1, 4, 10, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(graph.FindWaypoint(id), nullptr) << id;
  }
}

// With a single waypoint, 6 and 8 probe just below and just above its id.
TEST_F(WaypointGraphTest, FindWaypointOverOneWaypoint) {
  graph.nextId = 7;
  Waypoint* w = Place(0, 0);
  EXPECT_EQ(graph.FindWaypoint(7), w);
  EXPECT_EQ(graph.FindWaypoint(6), nullptr);
  EXPECT_EQ(graph.FindWaypoint(8), nullptr);
}

// The fixed seed makes every run the same. Skipping 0 to 2 ids before each waypoint leaves random
// gaps, a count of 0 covers the empty list, and the ids tried run from below 0 to past the last
// one.
TEST_F(WaypointGraphTest, FindWaypointAgreesWithALinearScan) {
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    graph.Clear();
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      graph.nextId += static_cast<std::int32_t>(random() % 3);
      Place(0, 0);
    }
    for (std::int32_t id = -2; id <= graph.nextId + 1; ++id) {
      Waypoint* expected = nullptr;
      for (const auto& w : graph.items)
        if (w->id == id) expected = w.get();
      ASSERT_EQ(graph.FindWaypoint(id), expected) << "round " << round << ", id " << id;
    }
  }
}

}  // namespace
