/*
 * Checks how a NumberedList hands out ids and keeps its elements: the counter only moves forward,
 * even across Clear, and pointers from Create stay valid as the list grows. Waypoints show that a
 * nested list counts on its own.
 */
#include "scene/numbered_list.h"

#include <gtest/gtest.h>

#include "scene/waypoint.h"

namespace {

struct Item {
  // A start value that Create does not hand out here, so an id it failed to write would show.
  std::int32_t id = -7;
};

std::vector<std::int32_t> Ids(const NumberedList<Item>& list) {
  std::vector<std::int32_t> ids;
  for (const auto& item : list.items) ids.push_back(item->id);
  return ids;
}

TEST(NumberedList, CreateNumbersFromZeroAndClearKeepsTheCounter) {
  NumberedList<Item> list;
  EXPECT_EQ(list.nextId, 0);
  Item* first = list.Create();
  list.Create();
  list.Create();
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(list.nextId, 3);
  EXPECT_EQ(list.items.front().get(), first);

  list.Clear();
  EXPECT_TRUE(list.items.empty());
  EXPECT_EQ(list.nextId, 3);
  EXPECT_EQ(list.Create()->id, 3);
  EXPECT_EQ(list.nextId, 4);
}

TEST(NumberedList, ElementsKeepTheirAddressWhileTheListGrows) {
  NumberedList<Item> list;
  Item* first = list.Create();
  // Enough elements to make the vector reallocate; only the owning pointers move, not the items.
  for (int i = 0; i < 1000; ++i) list.Create();
  EXPECT_EQ(list.items.front().get(), first);
  EXPECT_EQ(first->id, 0);
}

TEST(NumberedList, ANewWaypointHasEmptyLinksWithTheirOwnCounter) {
  NumberedList<Waypoint> waypoints;
  waypoints.nextId = 41;
  Waypoint* w = waypoints.Create();
  EXPECT_EQ(w->id, 41);
  EXPECT_TRUE(w->links.items.empty());
  EXPECT_EQ(w->links.nextId, 0);
  EXPECT_EQ(w->links.Create()->id, 0);
}

}  // namespace
