/*
 * Checks the greedy search on small hand-built graphs, then on random ones against a breadth-first
 * search. From the current waypoint the search takes the untaken link whose target lies nearest
 * the goal, marks its key in the visited set, and steps back when no link is left. The cases read
 * the resulting route, the visited set and the step counter. That counter runs on through clears
 * and back-ups, so it also shows steps that were made and later dropped.
 */
#include "route/route_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <set>

#include "tests/route/route_test_graph.h"

namespace {

using Path = std::vector<const Waypoint*>;

// Ids come from the route list's running counter, so a gap between neighbours in the result means
// steps were made there and backed out.
std::vector<std::int32_t> StepIds(const RouteSearch& search) {
  std::vector<std::int32_t> ids;
  for (const auto& step : search.routeList.items) ids.push_back(step->id);
  return ids;
}

// Inheriting the graph lets tests call Place and Connect directly. The search object lasts for the
// whole test, so a second Search starts with the route, visited set and step counter the first one
// left.
class FindRouteTest : public ::testing::Test, public RouteTestGraph {
 protected:
  bool Search(Waypoint* from, Waypoint* to) {
    search.start = from;
    search.goal = to;
    return search.FindRoute();
  }
  RouteSearch search;
};

TEST_F(FindRouteTest, AMissingEndpointEmptiesRouteAndVisited) {
  Waypoint* a = Place(0, 0);
  Waypoint* b = Place(10, 0);
  Connect(a, b);
  // Round 0 leaves out the goal, round 1 the start. Both begin with a stale step and a stale
  // visited entry, so an early return that skipped the clearing would show.
  for (int which = 0; which < 2; ++which) {
    search.routeList.Create()->waypoint = a;
    search.visited[42] = true;
    const std::int32_t nextId = search.routeList.nextId;
    EXPECT_FALSE(which == 0 ? Search(a, nullptr) : Search(nullptr, b));
    EXPECT_TRUE(search.routeList.items.empty());
    EXPECT_TRUE(search.visited.empty());
    // Clearing the list must not reset its counter, and no start step may be made before the
    // endpoints are checked.
    EXPECT_EQ(search.routeList.nextId, nextId);
  }
}

TEST_F(FindRouteTest, StartIsGoalGivesTwoStepsOnIt) {
  Waypoint* a = Place(0, 0);
  Connect(a, Place(10, 0));
  // A marker value: with start equal to goal the search returns before it copies the goal's
  // position, so these numbers must survive.
  search.goalPosition = {7, 8, 9};
  EXPECT_TRUE(Search(a, a));
  EXPECT_EQ(RouteWaypoints(search), (Path{a, a}));
  EXPECT_TRUE(search.visited.empty());
  EXPECT_EQ(search.goalPosition.x, 7);  // not updated
  EXPECT_EQ(search.goalPosition.z, 9);
}

TEST_F(FindRouteTest, StartWithoutLinksIsBackedOut) {
  Waypoint* a = Place(0, 0);
  Waypoint* b = Place(10, 0);
  Connect(b, a);
  EXPECT_FALSE(Search(a, b));
  EXPECT_TRUE(search.routeList.items.empty());
  EXPECT_TRUE(search.visited.empty());
  EXPECT_EQ(search.routeList.nextId, 1);  // the start step was made, then destroyed
  // Unlike the case of start equal to goal, a search that really runs stores the goal's position
  // even when it fails.
  EXPECT_EQ(search.goalPosition.x, 10);
}

TEST_F(FindRouteTest, UnreachableGoalKeepsEveryExaminedKey) {
  Waypoint* s = Place(0, 0);    // id 0
  Waypoint* a = Place(80, 0);   // id 1
  Waypoint* b = Place(50, 0);   // id 2
  Waypoint* g = Place(100, 0);  // id 3
  Connect(s, a);                // link 0
  Connect(s, b);                // link 1
  Connect(a, s);                // link 0
  Connect(g, s);
  EXPECT_FALSE(Search(s, g));
  EXPECT_TRUE(search.routeList.items.empty());
  // s, a, s, b were made, then backed out step by step.
  EXPECT_EQ(search.routeList.nextId, 4);
  // Keys hold the target id in the high half and the link id in the low half. Link ids count per
  // waypoint, so s -> b is target 2, link 1, giving 0x2'0000'0001. The link g -> s would also have
  // key 0, but the search doesn't reach g.
  const std::map<LinkKey, bool> expected = {
      {0x0'0000'0000, true},  // a -> s
      {0x1'0000'0000, true},  // s -> a
      {0x2'0000'0001, true},  // s -> b
  };
  EXPECT_EQ(search.visited, expected);
}

TEST_F(FindRouteTest, TheGoalIsTakenAtOnceUnlessAnEarlierTargetSitsOnIt) {
  Waypoint* s = Place(0, 0);
  Waypoint* far = Place(99, 1);
  Waypoint* g = Place(100, 0);
  Waypoint* twin = Place(100, 0);  // at the goal's position
  Connect(s, far);
  Connect(s, g);
  Connect(far, g);
  EXPECT_TRUE(Search(s, g));
  EXPECT_EQ(RouteWaypoints(search), (Path{s, g}));

  // Both targets are at distance 0 and the comparison is strict, so the twin, linked first, keeps
  // its place and the route takes one step more.
  Waypoint* s2 = Place(0, 0);
  Connect(s2, twin);
  Connect(s2, g);
  Connect(twin, g);
  EXPECT_TRUE(Search(s2, g));
  EXPECT_EQ(RouteWaypoints(search), (Path{s2, twin, g}));
}

// The best distance is kept as a float but compared with each new distance as a double. If the
// float was rounded up, an equal distance still counts as smaller and replaces the choice; if it
// was rounded down or is exact, the first target stays.
TEST_F(FindRouteTest, TiesAmongEquallyNearTargets) {
  struct Case {
    Vec3 offsets[3];
    int chosen;
    const char* distance;
  };
  const Case cases[] = {
      {{{1, 0, 2}, {2, 0, 1}, {-1, 0, 2}}, 2, "root 5 rounds up in float: the last wins"},
      {{{1, 0, 1}, {1, 0, -1}, {-1, 0, 1}}, 0, "root 2 rounds down in float: the first stays"},
      {{{3, 0, 4}, {4, 0, 3}, {-3, 0, 4}}, 0, "5 is exact in float: the first stays"},
  };
  // The premise: how each distance rounds.
  ASSERT_GT(static_cast<double>(static_cast<float>(std::sqrt(5.0))), std::sqrt(5.0));
  ASSERT_LT(static_cast<double>(static_cast<float>(std::sqrt(2.0))), std::sqrt(2.0));
  for (const Case& c : cases) {
    RouteTestGraph g;
    Waypoint* goal = g.Place(500, 500);
    Waypoint* start = g.Place(0, 0);
    Waypoint* targets[3];
    for (int i = 0; i < 3; ++i) {
      targets[i] = g.Place(500 + c.offsets[i].x, 500 + c.offsets[i].z);
      g.Connect(start, targets[i]);
      // Every target leads straight to the goal, so the middle waypoint of the route alone tells
      // which one was chosen.
      g.Connect(targets[i], goal);
    }
    RouteSearch s;
    s.start = start;
    s.goal = goal;
    EXPECT_TRUE(s.FindRoute()) << c.distance;
    EXPECT_EQ(RouteWaypoints(s), (Path{start, targets[c.chosen], goal})) << c.distance;
  }
}

// Links of two waypoints with the same id to one target share a key: taking one marks the
// other, so the search never enters the target through it. The step ids show which steps were
// ever made.
TEST_F(FindRouteTest, LinksWithTheSameIdToOneTargetCountAsOne) {
  struct Case {
    std::int32_t firstLinkIdOfA;
    std::vector<std::int32_t> stepIds;
    std::int32_t stepsMade;
    const char* what;
  };
  // Both cases start s 0, a 1, cc 2, then back out to s and make b 3. With equal link ids cc is
  // skipped: d 4, goal 5, six steps made. With different ids b enters cc as step 4 and backs out:
  // d 5, goal 6, seven made.
  const Case cases[] = {
      {0, {0, 3, 4, 5}, 6, "same id: b's link to c counts as taken"},
      {1, {0, 3, 5, 6}, 7, "different ids: b enters c once more and backs out"},
  };
  for (const Case& c : cases) {
    RouteTestGraph g;
    Waypoint* cc = g.Place(95, 0);  // id 0, a dead end near the goal
    Waypoint* a = g.Place(60, 0);
    Waypoint* b = g.Place(50, 0);
    Waypoint* s = g.Place(0, 0);
    Waypoint* d = g.Place(80, 0);
    Waypoint* goal = g.Place(100, 0);
    g.Connect(s, a);
    g.Connect(s, b);
    g.ConnectWithId(a, cc, c.firstLinkIdOfA);
    g.Connect(b, cc);  // id 0
    g.Connect(b, d);
    g.Connect(d, goal);

    RouteSearch search;
    search.start = s;
    search.goal = goal;
    EXPECT_TRUE(search.FindRoute()) << c.what;
    EXPECT_EQ(RouteWaypoints(search), (Path{s, b, d, goal})) << c.what;
    EXPECT_EQ(StepIds(search), c.stepIds) << c.what;
    EXPECT_EQ(search.routeList.nextId, c.stepsMade) << c.what;
    // True in both cases: in the first, a's link set the shared key; in the second, b took the
    // link itself.
    EXPECT_TRUE(search.visited.at(MakeLinkKey(*b->links.items[0]))) << c.what;
  }
}

// At a the one link leads back to s, and following it is a forward step, not a back-up. So s
// stands in the route twice, and its second visit takes the link to b that is left.
TEST_F(FindRouteTest, AGreedyRouteCanReturnToAWaypoint) {
  Waypoint* s = Place(0, 0);
  Waypoint* a = Place(90, 0);
  Waypoint* b = Place(50, 0);
  Waypoint* g = Place(100, 0);
  Connect(s, a);
  Connect(s, b);
  Connect(a, s);
  Connect(b, g);
  EXPECT_TRUE(Search(s, g));
  EXPECT_EQ(RouteWaypoints(search), (Path{s, a, s, b, g}));
}

TEST_F(FindRouteTest, ASecondRunGivesTheSameRouteWithNewStepIds) {
  ObstacleSet& o = obstacles;
  o.PlaceSegmentPoint(150, 0);
  o.PlaceSegmentPoint(150, 260);
  o.PlaceSegmentPoint(260, 140);
  o.PlaceSegmentPoint(380, 140);
  for (int i = 0; i < 25; ++i) {
    graph.AddWaypoint({static_cast<float>(i % 5 * 100), 0, static_cast<float>(i / 5 * 70)});
  }
  Waypoint* from = graph.items.front().get();
  Waypoint* to = graph.items.back().get();
  ASSERT_TRUE(Search(from, to));
  const Path first = RouteWaypoints(search);
  const std::vector<std::int32_t> firstIds = StepIds(search);
  // The fixture's counter began at 0, so this is the number of steps the first run made, including
  // those backed out.
  const std::int32_t made = search.routeList.nextId;
  const auto visited = search.visited;

  // Runs again on the filled route and visited set. Keys left marked would block links, so the
  // same route comes out only if both are cleared first.
  ASSERT_TRUE(search.FindRoute());
  EXPECT_EQ(RouteWaypoints(search), first);
  EXPECT_EQ(search.visited, visited);
  const std::vector<std::int32_t> secondIds = StepIds(search);
  ASSERT_EQ(secondIds.size(), firstIds.size());
  for (std::size_t i = 0; i < secondIds.size(); ++i) {
    // An identical run makes the same steps in the same order, so every id is shifted by the first
    // run's count. With 10 steps made, id 3 becomes 13.
    EXPECT_EQ(secondIds[i], firstIds[i] + made) << i;
  }
}

// Over random graphs: a route is found exactly when the goal can be reached over links, and a
// found route follows links from the start to the goal.
TEST(FindRoute, FindsARouteExactlyWhenOneExists) {
  std::mt19937 random(2024);
  for (int round = 0; round < 2000; ++round) {
    RouteTestGraph g;
    const int count = 2 + static_cast<int>(random() % 9);
    for (int i = 0; i < count; ++i) {
      // Half of the waypoints may skip up to 69999 ids, so target ids beyond 16 bits occur. The
      // small 7 by 7 grid below makes ties and shared positions likely.
      g.graph.nextId += static_cast<std::int32_t>(random() % 2 ? 0 : random() % 70000);
      g.Place(static_cast<float>(random() % 7), static_cast<float>(random() % 7));
    }
    std::size_t linkCount = 0;
    for (const auto& w : g.graph.items) {
      // The inner loop also meets the waypoint itself, so links to itself occur.
      for (const auto& o : g.graph.items) {
        if (random() % 3 != 0) continue;
        if (random() % 4 == 0) w->links.nextId += static_cast<std::int32_t>(random() % 200000);
        g.Connect(w.get(), o.get());
        ++linkCount;
      }
    }
    Waypoint* start = g.graph.items[random() % count].get();
    Waypoint* goal = g.graph.items[random() % count].get();

    // Reachability by breadth-first search, independent of distances and link keys. Links sharing
    // a key don't upset the comparison: they have the same target, which was already entered when
    // the key was marked.
    std::set<const Waypoint*> reached = {start};
    std::deque<const Waypoint*> open = {start};
    while (!open.empty()) {
      const Waypoint* w = open.front();
      open.pop_front();
      for (const auto& l : w->links.items)
        if (reached.insert(l->target).second) open.push_back(l->target);
    }

    RouteSearch search;
    search.start = start;
    search.goal = goal;
    const bool found = search.FindRoute();
    ASSERT_EQ(found, reached.count(goal) == 1) << "round " << round;
    const Path path = RouteWaypoints(search);
    if (!found) {
      ASSERT_TRUE(path.empty());
      // Failing means backing out of every waypoint entered, which happens only once its links are
      // all taken. A successful search may stop with links looked at but not taken, so this holds
      // for failures alone.
      for (const auto& [key, taken] : search.visited) ASSERT_TRUE(taken) << "round " << round;
      continue;
    }
    ASSERT_EQ(path.front(), start);
    ASSERT_EQ(path.back(), goal);
    // Two steps on one waypoint need no link between them, so the link checks below don't apply.
    if (start == goal) {
      ASSERT_EQ(path.size(), 2u);
      continue;
    }
    // Each forward step marks a key that was unmarked, so no link is taken twice; the start adds
    // one step. This bound also shows that cycles can't make the route grow without end.
    ASSERT_LE(path.size(), linkCount + 1);
    for (std::size_t i = 1; i < path.size(); ++i) {
      bool linked = false;
      for (const auto& l : path[i - 1]->links.items) linked = linked || l->target == path[i];
      ASSERT_TRUE(linked) << "round " << round << ", step " << i;
    }
  }
}

}  // namespace
