#include "route/link_key.h"

#include <gtest/gtest.h>

#include <limits>

#include "route/route_search.h"
#include "tests/route/route_test_graph.h"

namespace {

// The key a link with this id would have towards a target with this id.
LinkKey KeyOf(std::int32_t targetId, std::int32_t linkId) {
  Waypoint target;
  target.id = targetId;
  Link link;
  link.id = linkId;
  link.target = &target;
  link.targetId = -12345;  // never read: the target's own id counts
  return MakeLinkKey(link);
}

TEST(LinkKey, TargetIdHighLinkIdLow) {
  constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t targetId, linkId;
    LinkKey key;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 0x1'0000'0000},
      {0, 1, 1},
      {3, 7, 0x3'0000'0007},
      {0, 65536, 0x1'0000},  // no longer the key of (1, 0)
      {70000, 65536, 0x1'1170'0001'0000},
      {0, -1, 0xFFFF'FFFF},  // a negative link id stays in the low half
      {-1, 0, static_cast<LinkKey>(0xFFFF'FFFF'0000'0000)},
      {-1, -1, -1},
      {max, max, 0x7FFF'FFFF'7FFF'FFFF},
      {min, 0, std::numeric_limits<LinkKey>::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOf(c.targetId, c.linkId), c.key) << c.targetId << ", " << c.linkId;
  }
}

TEST(LinkKey, DistinctTargetsOrLinkIdsNeverShareAKey) {
  const std::int32_t ids[] = {0,       1,     2,      65535,
                              65536,   65537, 131072, 196608,
                              1 << 30, -1,    -65536, std::numeric_limits<std::int32_t>::min()};
  for (std::int32_t t1 : ids)
    for (std::int32_t l1 : ids)
      for (std::int32_t t2 : ids)
        for (std::int32_t l2 : ids) {
          if (t1 == t2 && l1 == l2) continue;
          ASSERT_NE(KeyOf(t1, l1), KeyOf(t2, l2)) << t1 << "/" << l1 << " vs " << t2 << "/" << l2;
        }
}

// Link ids at and beyond 65536 made 16-bit-shifted keys of different targets coincide, so taking
// a dead end marked the one link that leads on. Each case would share a key that way.
TEST(LinkKey, LargeLinkIdsNoLongerHideARoute) {
  struct Case {
    std::int32_t deadEndId;    // waypoint id of the dead end
    std::int32_t onwardId;     // waypoint id of the waypoint that leads to the goal
    std::int32_t deadEndLink;  // link ids at the start
    std::int32_t onwardLink;
    const char* what;
  };
  const Case cases[] = {
      {1, 0, 0, 65536, "link id 65536 towards waypoint 0 against link 0 towards waypoint 1"},
      {3, 1, 0, 131072, "link id 131072 towards waypoint 1 against link 0 towards waypoint 3"},
      {65538, 0, 0, 131072, "a waypoint id beyond 65536 loses its high bits"},
      {9, 1, 70000, 70000 + 524288, "both link ids beyond 65536"},
  };
  for (const Case& c : cases) {
    // The fixture is what the old keys merged: (target << 16) | link id, in 32 bits.
    const auto oldKey = [](std::int32_t target, std::int32_t link) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(target) << 16) | link;
    };
    ASSERT_EQ(oldKey(c.deadEndId, c.deadEndLink), oldKey(c.onwardId, c.onwardLink)) << c.what;

    RouteTestGraph g;
    // Waypoints in ascending id order; the ids are set through the graph's counter.
    struct Placed {
      std::int32_t id;
      Waypoint** into;
      float x;
    };
    Waypoint* start = nullptr;
    Waypoint* deadEnd = nullptr;
    Waypoint* onward = nullptr;
    Waypoint* goal = nullptr;
    std::vector<Placed> order = {{c.deadEndId, &deadEnd, 90}, {c.onwardId, &onward, 50}};
    if (order[0].id > order[1].id) std::swap(order[0], order[1]);
    const std::int32_t top = std::max(c.deadEndId, c.onwardId);
    order.push_back({top + 1, &start, 0});
    order.push_back({top + 2, &goal, 100});
    for (const Placed& p : order) {
      g.graph.nextId = p.id;
      *p.into = g.Place(p.x, 0);
    }
    // The dead end lies nearer the goal, so the start takes it first.
    g.ConnectWithId(start, deadEnd, c.deadEndLink);
    g.ConnectWithId(start, onward, c.onwardLink);
    g.Connect(onward, goal);

    RouteSearch search;
    search.start = start;
    search.goal = goal;
    EXPECT_TRUE(search.FindRoute()) << c.what;
    EXPECT_EQ(RouteWaypoints(search), (std::vector<const Waypoint*>{start, onward, goal}))
        << c.what;
    EXPECT_EQ(search.visited.size(), 3u) << c.what;
  }
}

}  // namespace
