// What the search and the shortening report to a listener: the search worked by hand, and on
// random graphs the events of a plain reading of the search's rules, with the routes, the
// visited set and the shortened routes exactly as without a listener.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <random>

#include "route/route_search.h"
#include "tests/route/route_test_graph.h"

namespace {

struct Event {
  enum Kind { look, forward, back, goal, giveUp, shortcut } kind;
  const Waypoint* from = nullptr;
  const Waypoint* to = nullptr;
  std::size_t link = 0;  // look, forward; the first position of a shortcut
  double distance = 0;   // look, forward; the second position of a shortcut
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << "{kind " << e.kind << ", from " << (e.from ? e.from->id : -1) << ", to "
            << (e.to ? e.to->id : -1) << ", link " << e.link << ", distance " << e.distance
            << "}";
}

class Recorder : public RouteSearchListener {
 public:
  std::vector<Event> events;

  void Look(const Waypoint& from, std::size_t link, const Waypoint& to, double d) override {
    events.push_back({Event::look, &from, &to, link, d});
  }
  void Forward(const Waypoint& from, std::size_t link, const Waypoint& to, double d) override {
    events.push_back({Event::forward, &from, &to, link, d});
  }
  void Back(const Waypoint& from, const Waypoint* to) override {
    events.push_back({Event::back, &from, to});
  }
  void Goal(const Waypoint& goal) override { events.push_back({Event::goal, &goal}); }
  void GiveUp() override { events.push_back({Event::giveUp}); }
  void Shortcut(std::size_t from, std::size_t to) override {
    events.push_back({Event::shortcut, nullptr, nullptr, from, static_cast<double>(to)});
  }
};

Event Look(const Waypoint* from, std::size_t link, const Waypoint* to, double d) {
  return {Event::look, from, to, link, d};
}
Event Forward(const Waypoint* from, std::size_t link, const Waypoint* to, double d) {
  return {Event::forward, from, to, link, d};
}
Event Back(const Waypoint* from, const Waypoint* to) { return {Event::back, from, to}; }

// S sees A and B; A sees the dead end C and S; B sees the goal G and C (as in the tool's
// route test). From S to G: A (root 29 against root 61), C (root 82 before 10), a dead end,
// back to A, whose only link left leads to S; S's only link left leads to B; B to G.
TEST(RouteListener, ReportsTheSearchWorkedByHand) {
  RouteTestGraph g;
  Waypoint* s = g.Place(0, 0);
  Waypoint* a = g.Place(8, 5);
  Waypoint* b = g.Place(5, -6);
  Waypoint* c = g.Place(9, 9);
  Waypoint* goal = g.Place(10, 0);
  for (auto [from, to] : {std::pair{s, a}, {s, b}, {a, c}, {a, s}, {b, goal}, {b, c},
                          {goal, s}})
    g.Connect(from, to);
  RouteSearch search;
  search.start = s;
  search.goal = goal;
  Recorder recorder;
  ASSERT_TRUE(search.FindRoute(recorder));
  const double r29 = std::sqrt(29.0), r61 = std::sqrt(61.0), r82 = std::sqrt(82.0);
  const std::vector<Event> expected = {
      Look(s, 0, a, r29),     Look(s, 1, b, r61),     Forward(s, 0, a, r29),
      Look(a, 0, c, r82),     Look(a, 1, s, 10),      Forward(a, 0, c, r82),
      Back(c, a),             Look(a, 1, s, 10),      Forward(a, 1, s, 10),
      Look(s, 1, b, r61),     Forward(s, 1, b, r61),  Look(b, 0, goal, 0),
      Look(b, 1, c, r82),     Forward(b, 0, goal, 0), {Event::goal, goal},
  };
  EXPECT_EQ(recorder.events, expected);

  // Route S A S B G: G, at position 4, is the farthest step linking back to S.
  recorder.events.clear();
  search.ShortenRoute(recorder);
  EXPECT_EQ(recorder.events, (std::vector<Event>{{Event::shortcut, nullptr, nullptr, 0, 4}}));
  EXPECT_EQ(RouteWaypoints(search), (std::vector<const Waypoint*>{s, goal}));
}

TEST(RouteListener, AFailedSearchBacksOutOfTheStartAndGivesUp) {
  RouteTestGraph g;
  Waypoint* s = g.Place(0, 0);
  Waypoint* a = g.Place(5, 0);
  Waypoint* goal = g.Place(10, 0);
  g.Connect(s, a);
  g.Connect(goal, s);
  RouteSearch search;
  Recorder recorder;
  search.start = s;
  search.goal = goal;
  EXPECT_FALSE(search.FindRoute(recorder));
  EXPECT_EQ(recorder.events, (std::vector<Event>{Look(s, 0, a, 5), Forward(s, 0, a, 5),
                                                 Back(a, s), Back(s, nullptr),
                                                 {Event::giveUp}}));

  // No goal: nothing to search, and no route.
  recorder.events.clear();
  search.goal = nullptr;
  EXPECT_FALSE(search.FindRoute(recorder));
  EXPECT_EQ(recorder.events, (std::vector<Event>{{Event::giveUp}}));

  // Start = goal: two steps at once.
  recorder.events.clear();
  search.goal = s;
  EXPECT_TRUE(search.FindRoute(recorder));
  EXPECT_EQ(recorder.events, (std::vector<Event>{{Event::goal, s}}));
}

// The search's rules read step by step over the visited set, with nothing kept between scans:
// what a listener must hear.
std::vector<Event> PlainEvents(const RouteSearch& setup) {
  std::vector<Event> events;
  Waypoint* start = setup.start;
  Waypoint* goal = setup.goal;
  if (start == nullptr || goal == nullptr) return {{Event::giveUp}};
  if (start == goal) return {{Event::goal, goal}};
  std::map<LinkKey, bool> visited;
  std::vector<Waypoint*> route = {start};
  Waypoint* current = start;
  while (current != goal) {
    float best = std::numeric_limits<float>::max();
    const Link* chosen = nullptr;
    std::size_t chosenAt = 0;
    double chosenDistance = 0;
    for (std::size_t i = 0; i < current->links.items.size(); ++i) {
      const Link& link = *current->links.items[i];
      if (visited[MakeLinkKey(link)]) continue;
      const double d = Distance(goal->position, link.target->position);
      events.push_back(Look(current, i, link.target, d));
      if (d < static_cast<double>(best)) {
        best = static_cast<float>(d);
        chosen = &link;
        chosenAt = i;
        chosenDistance = d;
      }
    }
    if (chosen != nullptr) {
      visited[MakeLinkKey(*chosen)] = true;
      events.push_back(Forward(current, chosenAt, chosen->target, chosenDistance));
      route.push_back(chosen->target);
      current = chosen->target;
      continue;
    }
    const Waypoint* deadEnd = current;
    route.pop_back();
    if (route.empty()) {
      events.push_back(Back(deadEnd, nullptr));
      events.push_back({Event::giveUp});
      return events;
    }
    current = route.back();
    events.push_back(Back(deadEnd, current));
  }
  events.push_back({Event::goal, goal});
  return events;
}

// Rounds with revisits (the search's kept second scans), shared link keys, ties and links to
// the waypoint itself.
TEST(RouteListener, HearsWhatThePlainSearchDoesAndChangesNothing) {
  std::mt19937 random(1207);
  int backUps = 0, revisits = 0;
  for (int round = 0; round < 600; ++round) {
    RouteTestGraph g;
    BuildRandomGraph(g, random, 2 + static_cast<int>(random() % 40),
                     1 + static_cast<int>(random() % 6));
    const auto& items = g.graph.items;
    RouteSearch heard, silent;
    heard.start = silent.start = items[random() % items.size()].get();
    heard.goal = silent.goal = items[random() % items.size()].get();
    Recorder recorder;
    const bool found = heard.FindRoute(recorder);
    ASSERT_EQ(found, silent.FindRoute()) << "round " << round;
    ASSERT_EQ(RouteWaypoints(heard), RouteWaypoints(silent)) << "round " << round;
    ASSERT_EQ(heard.visited, silent.visited) << "round " << round;
    ASSERT_EQ(recorder.events, PlainEvents(heard)) << "round " << round;

    std::map<const Waypoint*, int> scans;
    for (const Event& e : recorder.events) {
      backUps += e.kind == Event::back;
      if (e.kind == Event::forward && ++scans[e.to] == 2) ++revisits;
    }

    heard.ShortenRoute(recorder);
    silent.ShortenRoute();
    ASSERT_EQ(RouteWaypoints(heard), RouteWaypoints(silent)) << "round " << round;
  }
  EXPECT_GT(backUps, 100);
  EXPECT_GT(revisits, 100);
}

// Each reported jump drops exactly the steps between its two positions of the route as it was,
// for routes scanned whole and routes shortened through an index.
TEST(RouteListener, ShortcutsDropExactlyTheStepsThatGo) {
  std::mt19937 random(99);
  int jumps = 0;
  for (int round = 0; round < 400; ++round) {
    RouteTestGraph g;
    BuildRandomGraph(g, random, 2 + static_cast<int>(random() % 12),
                     static_cast<int>(random() % 4));
    const auto& items = g.graph.items;
    RouteSearch search;
    const int length = static_cast<int>(random() % 120);
    for (int i = 0; i < length; ++i)
      search.routeList.Create()->waypoint = items[random() % items.size()].get();
    const std::vector<const Waypoint*> before = RouteWaypoints(search);
    Recorder recorder;
    search.ShortenRoute(recorder);

    std::vector<const Waypoint*> replayed;
    std::size_t next = 0;
    for (const Event& e : recorder.events) {
      ASSERT_EQ(e.kind, Event::shortcut);
      const auto from = e.link, to = static_cast<std::size_t>(e.distance);
      ASSERT_GE(from, next) << "round " << round;
      ASSERT_GE(to, from + 2) << "round " << round;
      ASSERT_LT(to, before.size()) << "round " << round;
      replayed.insert(replayed.end(), before.begin() + static_cast<std::ptrdiff_t>(next),
                      before.begin() + static_cast<std::ptrdiff_t>(from) + 1);
      next = to;
      ++jumps;
    }
    replayed.insert(replayed.end(), before.begin() + static_cast<std::ptrdiff_t>(next),
                    before.end());
    ASSERT_EQ(replayed, RouteWaypoints(search)) << "round " << round;
  }
  EXPECT_GT(jumps, 200);
}

}  // namespace
