// The visited set against the ordered map it stands for, under random lookups, additions, flags
// set, copies and emptyings, with keys that collide in the table and keys of every sign.

#include "route/visited_set.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// The map's entries with their flags, ascending.
std::vector<std::pair<LinkKey, bool>> MapEntries(const std::map<LinkKey, bool>& map) {
  return {map.begin(), map.end()};
}

TEST(VisitedSet, HoldsWhatTheOrderedMapHolds) {
  std::mt19937_64 random(27);
  VisitedSet set;
  std::map<LinkKey, bool> map;
  // The keys in the order they were first added since the last emptying.
  std::vector<LinkKey> added;
  for (int round = 0; round < 60; ++round) {
    // Few distinct keys in some rounds (many hits), many in others (the table grows).
    const std::uint64_t spread = round % 3 == 0 ? 40 : 1u << 20;
    const int operations = static_cast<int>(random() % 20000);
    for (int i = 0; i < operations; ++i) {
      // Target and link ids of either sign, as a key takes them.
      const auto target = static_cast<std::int32_t>(random() % spread) - 5;
      const auto link = static_cast<std::int32_t>(random() % 7) - 2;
      const LinkKey key = static_cast<LinkKey>(
          (std::uint64_t{static_cast<std::uint32_t>(target)} << 32) | static_cast<std::uint32_t>(link));
      const bool known = map.contains(key);
      ASSERT_EQ(set.contains(key), known);
      if (!known) added.push_back(key);
      switch (random() % 4) {
        case 0: set[key] = true; map[key] = true; break;
        case 1: {
          const auto [at, made] = set.try_emplace(key, true);
          ASSERT_EQ(made, !known);
          ASSERT_EQ(at->first, key);
          map.try_emplace(key, true);
          break;
        }
        case 2: ASSERT_EQ(set.Flag(set.Add(key)), map[key]); break;
        default: ASSERT_EQ(set[key], map[key]); break;
      }
    }
    ASSERT_EQ(set.size(), map.size());
    ASSERT_EQ(set.Sorted(), MapEntries(map));
    ASSERT_TRUE(set == map);
    const std::map<LinkKey, bool> asMap = set;
    ASSERT_EQ(asMap, map);
    // Iteration goes in the order of adding.
    std::size_t k = 0;
    for (const auto& [key, taken] : set) {
      ASSERT_EQ(key, added[k++]);
      ASSERT_EQ(taken, map.at(key));
    }
    const VisitedSet copy = set;
    ASSERT_TRUE(copy == set);
    ASSERT_EQ(copy.Sorted(), set.Sorted());
    if (random() % 2 == 0) {
      set.clear();
      map.clear();
      added.clear();
      ASSERT_TRUE(set.empty());
      ASSERT_EQ(set.begin(), set.end());
      ASSERT_EQ(set.find(0), set.end());
    }
  }
}

TEST(VisitedSet, EntriesStayWhereTheyAreWhileMoreAreAdded) {
  VisitedSet set;
  bool& first = set[LinkKey{7} << 32];
  const std::size_t at = set.Add(LinkKey{7} << 32);
  for (LinkKey k = 0; k < 100000; ++k) set[k << 32 | 1] = false;
  first = true;
  EXPECT_TRUE(set.at(LinkKey{7} << 32));
  EXPECT_EQ(set.Add(LinkKey{7} << 32), at);
  EXPECT_EQ(set.size(), 100001u);
}

TEST(VisitedSet, AtRefusesAMissingKey) {
  VisitedSet set;
  EXPECT_THROW(set.at(3), std::out_of_range);
  set[3] = false;
  EXPECT_FALSE(set.at(3));
  set.clear();
  EXPECT_THROW(set.at(3), std::out_of_range);
}

}  // namespace
