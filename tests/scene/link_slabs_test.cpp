// Links in slabs: where a graph's links live, how their slots are taken again, and links made
// outside any graph.

#include "scene/link_slabs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "scene/numbered_list.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint.h"
#include "scene/waypoint_graph.h"

namespace {

std::vector<const Link*> Addresses(const Waypoint& w) {
  std::vector<const Link*> links;
  for (const auto& l : w.links.items) links.push_back(l.get());
  return links;
}

std::vector<std::int32_t> LinkIds(const Waypoint& w) {
  std::vector<std::int32_t> ids;
  for (const auto& l : w.links.items) ids.push_back(l->id);
  return ids;
}

TEST(LinkSlabs, AGraphsLinksLiveInItsSlabsAndARebuildRenewsThemInTheirSlots) {
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  for (int i = 0; i < 5; ++i) graph.AddWaypoint({10.0f * i, 0.0f, 0.0f});
  EXPECT_EQ(graph.Slabs().Live(), 20u);
  EXPECT_EQ(graph.Slabs().BytesHeld(), LinkSlabs::kSlabBytes);
  EXPECT_EQ(LinkSlabs::kSlotsPerSlab, (LinkSlabs::kSlabBytes - 8) / sizeof(Link));

  Waypoint& w = *graph.items[2];
  const auto before = Addresses(w);
  const auto ids = LinkIds(w);
  graph.RebuildLinks(&w);
  // The same four slots, in order, with new ids after the old ones.
  EXPECT_EQ(Addresses(w), before);
  EXPECT_EQ(LinkIds(w), (std::vector<std::int32_t>{ids.back() + 1, ids.back() + 2,
                                                   ids.back() + 3, ids.back() + 4}));
  EXPECT_EQ(graph.Slabs().Live(), 20u);

  // A removal gives the slots back; the next links take the last freed first.
  graph.RemoveNearest({40.0f, 0.0f, 0.0f});
  EXPECT_EQ(graph.Slabs().Live(), 12u);
  graph.Clear();
  EXPECT_EQ(graph.Slabs().Live(), 0u);
  // With nothing left the slabs fill again from the start.
  graph.AddWaypoint({0.0f, 0.0f, 0.0f});
  graph.AddWaypoint({5.0f, 0.0f, 0.0f});
  // The new waypoint's link to the first is made first.
  const Link* first = graph.items[1]->links.items[0].get();
  const auto slab = reinterpret_cast<std::uintptr_t>(first) & ~(LinkSlabs::kSlabBytes - 1);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first), slab + 8);
  EXPECT_EQ(graph.Slabs().BytesHeld(), LinkSlabs::kSlabBytes);
}

TEST(LinkSlabs, ManyLinksTakeSlabsOneByOneAndEverySlotOnce) {
  LinkSlabs slabs;
  std::vector<Link*> links;
  const std::size_t count = 5 * LinkSlabs::kSlotsPerSlab + 3;
  for (std::size_t i = 0; i < count; ++i) {
    Link* l = slabs.Make();
    EXPECT_EQ(l->id, 0);
    EXPECT_EQ(l->target, nullptr);
    l->id = static_cast<std::int32_t>(i);
    links.push_back(l);
  }
  // Six slabs, the last one holding three links.
  EXPECT_EQ(slabs.BytesHeld(), 6 * LinkSlabs::kSlabBytes);
  EXPECT_EQ(std::set<Link*>(links.begin(), links.end()).size(), count);
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(links[i]->id, static_cast<std::int32_t>(i));
  LinkSlabs::Release(links[7]);
  LinkSlabs::Release(links[9]);
  EXPECT_EQ(slabs.Make(), links[9]);
  EXPECT_EQ(slabs.Make(), links[7]);
  for (Link* l : links) LinkSlabs::Release(l);
  EXPECT_EQ(slabs.Live(), 0u);
  EXPECT_EQ(slabs.Make(), links[0]);
  LinkSlabs::Release(links[0]);
}

TEST(LinkSlabs, LinksOutsideAGraphComeFromTheSharedSlabsOnAnyThread) {
  // Lists made and destroyed on several threads at once, each link going back to the shared
  // slabs (the sanitizer build sees any slot handed out twice).
  auto work = [](int seed) {
    for (int round = 0; round < 50; ++round) {
      NumberedList<Waypoint> waypoints;
      for (int i = 0; i < 20; ++i) waypoints.Create();
      for (const auto& w : waypoints.items) {
        for (int j = 0; j < 30; ++j) w->links.Create()->cost = static_cast<float>(seed);
      }
      for (const auto& w : waypoints.items) {
        for (const auto& l : w->links.items) ASSERT_EQ(l->cost, static_cast<float>(seed));
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work, t);
  for (std::thread& t : threads) t.join();
  NumberedList<Waypoint> waypoints;
  EXPECT_EQ(&waypoints.Create()->links.Slabs(), &LinkSlabs::Shared());
}

TEST(LinkSlabs, ALinkThatOutlivesItsSlabsIsDestroyedHarmlessly) {
  std::unique_ptr<Waypoint, std::default_delete<Waypoint>> stray;
  {
    ObstacleSet obstacles;
    WaypointGraph graph{obstacles};
    graph.AddWaypoint({0.0f, 0.0f, 0.0f});
    graph.AddWaypoint({3.0f, 0.0f, 4.0f});
    // Taken out of the graph against the rule that a waypoint stays in its graph.
    stray = std::move(graph.items[0]);
    graph.items.erase(graph.items.begin());
  }
  ASSERT_EQ(stray->links.items.size(), 1u);
  EXPECT_EQ(stray->links.items[0]->cost, 5.0f);
  stray.reset();
}

}  // namespace
