/*
 * Checks the life of an obstacle drawn by points: one point opens it, the next sets its second
 * end, and a removal takes the last one whether open or not. An x2 of -1 is the sole mark of an
 * open obstacle, and several tests follow from that. Ids are never reused after a removal.
 */
#include "scene/obstacle_set.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Ends {
  float x1, y1, x2, y2;
  bool operator==(const Ends&) const = default;
};

std::vector<Ends> AllEnds(const ObstacleSet& set) {
  std::vector<Ends> ends;
  for (const auto& o : set.items) ends.push_back({o->x1, o->y1, o->x2, o->y2});
  return ends;
}

TEST(Obstacle, OpenExactlyWhenX2HoldsMinusOne) {
  struct Case {
    float x2, y2;
    bool open;
  };
  // The comparison is exact: -1.0000001f is the float next to -1 and already counts as closed, and
  // NaN equals nothing, so it does too.
  const Case cases[] = {
      {-1.0f, -1.0f, true},
      {-1.0f, 7.0f, true},  // y2 is not examined
      {-1.0000001f, -1.0f, false},
      {1.0f, -1.0f, false},
      {0.0f, 0.0f, false},
      {std::numeric_limits<float>::quiet_NaN(), -1.0f, false},
  };
  for (const Case& c : cases) {
    Obstacle o;
    o.x2 = c.x2;
    o.y2 = c.y2;
    EXPECT_EQ(o.IsOpen(), c.open) << c.x2 << ", " << c.y2;
  }
}

TEST(ObstacleSet, PlaceSegmentPointOpensCompletesAndNeverReopens) {
  ObstacleSet set;
  set.PlaceSegmentPoint(10, 20);
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{10, 20, -1, -1}}));
  EXPECT_TRUE(set.items.back()->IsOpen());

  set.PlaceSegmentPoint(30, 40);
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{10, 20, 30, 40}}));

  set.PlaceSegmentPoint(50, 60);
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{10, 20, 30, 40}, {50, 60, -1, -1}}));

  set.RemoveLast();  // the open one goes; nothing is completed
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{10, 20, 30, 40}}));

  set.PlaceSegmentPoint(70, 80);  // a new obstacle, not a reopened one
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{10, 20, 30, 40}, {70, 80, -1, -1}}));
  EXPECT_EQ(set.items.back()->id, 2);  // the removed id 1 is not handed out again
}

TEST(ObstacleSet, CompletingWithMinusOneLeavesItOpen) {
  ObstacleSet set;
  set.PlaceSegmentPoint(5, 5);
  set.PlaceSegmentPoint(-1, 9);
  // The point is stored as given, but its x of -1 is also the open mark, so the next point
  // replaces this end instead of starting an obstacle.
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{5, 5, -1, 9}}));
  EXPECT_TRUE(set.items.back()->IsOpen());
  set.PlaceSegmentPoint(3, 4);  // overwrites the second end again
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{5, 5, 3, 4}}));
}

TEST(ObstacleSet, OpenObstacleThatIsNotLastStaysOpen) {
  ObstacleSet set;
  // Made with Create, since placing points would complete this obstacle before starting another.
  Obstacle* open = set.Create();
  open->x1 = 1;
  open->y1 = 2;
  open->x2 = -1;
  open->y2 = 7;  // open whatever y2 says
  Obstacle* closed = set.Create();
  *closed = Obstacle{closed->id, 3, 4, 5, 6};
  // Only the last obstacle is considered; it is closed, so the point starts a third one and the
  // open first keeps its ends.
  set.PlaceSegmentPoint(8, 9);
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{1, 2, -1, 7}, {3, 4, 5, 6}, {8, 9, -1, -1}}));
}

TEST(ObstacleSet, RemoveLastKeepsTheCounter) {
  ObstacleSet set;
  // Two points per round give three closed obstacles with ids 0, 1 and 2.
  for (int i = 0; i < 3; ++i) {
    set.PlaceSegmentPoint(i, i);
    set.PlaceSegmentPoint(i + 1, i + 1);
  }
  set.RemoveLast();
  ASSERT_EQ(set.items.size(), 2u);
  EXPECT_EQ(set.items[0]->id, 0);
  EXPECT_EQ(set.items[1]->id, 1);
  set.PlaceSegmentPoint(0, 0);
  EXPECT_EQ(set.items.back()->id, 3);

  set.RemoveLast();
  set.RemoveLast();
  set.RemoveLast();
  EXPECT_TRUE(set.items.empty());
  set.RemoveLast();  // nothing to remove
  EXPECT_TRUE(set.items.empty());
  // Four obstacles were created in all, ids 0 to 3; neither the removals nor the call on the empty
  // set moved the counter.
  EXPECT_EQ(set.nextId, 4);
}

TEST(ObstacleSet, HasAPenFromConstruction) {
  ObstacleSet set;
  EXPECT_NE(set.pen, nullptr);
}

}  // namespace
