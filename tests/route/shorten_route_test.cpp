/*
 * Runs ShortenRoute on hand-made routes and checks which steps remain, that they are steps of the
 * given route rather than new ones, and that a second run changes nothing. Each table row gets its
 * own graph of waypoints on a line, and its route is written straight into routeList, so these
 * rows do not depend on the search. The last test takes its route from FindRoute instead, and
 * checks that shortening leaves the graph and the rest of the search's state as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "route/route_search.h"
#include "tests/route/route_test_graph.h"

namespace {

// Waypoints are named by letters; links and routes are written as strings of those letters.
struct Case {
  const char* what;
  // Each pair makes a one-way link, and the direction decides the result: C to A shortens ABC to
  // AC, while A to C leaves it whole.
  std::vector<std::pair<char, char>> links;  // from, to
  std::string route;
  std::string shortened;
};

std::string Letters(const RouteSearch& search, const std::map<const Waypoint*, char>& names) {
  std::string letters;
  for (const auto& step : search.routeList.items) letters += names.at(step->waypoint);
  return letters;
}

TEST(ShortenRoute, TableOfRoutes) {
  // The expected routes follow one rule: from a step, jump to the farthest later step, past the
  // next one, whose waypoint links back to it, then go on from there. In ABCDEF with C to A, E to
  // C and F to E, A jumps to C and C to E; F directly follows E, so it simply stays, giving ACEF.
  const Case cases[] = {
      {"empty route", {}, "", ""},
      {"two steps on one waypoint", {{'A', 'B'}}, "AA", "AA"},
      {"two steps", {{'A', 'B'}, {'B', 'A'}}, "AB", "AB"},
      {"C links back to A", {{'A', 'B'}, {'B', 'C'}, {'C', 'A'}}, "ABC", "AC"},
      {"only A links to C", {{'A', 'B'}, {'B', 'C'}, {'A', 'C'}}, "ABC", "ABC"},
      {"E is the farthest linking back to A",
       {{'A', 'B'}, {'B', 'C'}, {'C', 'D'}, {'D', 'E'}, {'D', 'A'}, {'E', 'A'}, {'E', 'B'}},
       "ABCDE",
       "AE"},
      {"only D links back to A; E's link to B is gone with B",
       {{'A', 'B'}, {'B', 'C'}, {'C', 'D'}, {'D', 'E'}, {'D', 'A'}, {'E', 'B'}},
       "ABCDE",
       "ADE"},
      {"a revisited waypoint is no jump target for itself",
       {{'A', 'B'}, {'B', 'A'}, {'A', 'C'}, {'C', 'A'}},
       "ABAC",
       "AC"},
      {"the step right after never counts", {{'A', 'B'}, {'B', 'A'}, {'B', 'C'}}, "ABC", "ABC"},
      {"jumps from later steps too",
       {{'A', 'B'}, {'B', 'C'}, {'C', 'D'}, {'D', 'E'}, {'D', 'B'}},
       "ABCDE",
       "ABDE"},
      {"the route shrinks under the loop", {{'C', 'A'}, {'E', 'C'}, {'F', 'E'}}, "ABCDEF", "ACEF"},
      {"the goal itself can be the jump", {{'E', 'A'}}, "ABCDE", "AE"},
  };
  for (const Case& c : cases) {
    RouteTestGraph g;
    std::map<char, Waypoint*> byName;
    std::map<const Waypoint*, char> names;
    // All six letters are placed even when a row uses fewer, so at() finds each letter of the
    // table.
    for (char letter = 'A'; letter <= 'F'; ++letter) {
      Waypoint* w = g.Place(static_cast<float>(letter - 'A') * 10, 0);
      byName[letter] = w;
      names[w] = letter;
    }
    for (const auto& [from, to] : c.links) g.Connect(byName.at(from), byName.at(to));

    RouteSearch search;
    // The fresh list numbers the steps by their place in the route, 0 to 4 for ABCDE; the id
    // checks below rely on this.
    for (char letter : c.route) search.routeList.Create()->waypoint = byName.at(letter);
    const std::int32_t nextId = search.routeList.nextId;

    search.ShortenRoute();
    EXPECT_EQ(Letters(search, names), c.shortened) << c.what;
    // The steps kept are the very steps of the route, in order; none is made anew.
    EXPECT_EQ(search.routeList.nextId, nextId) << c.what;
    // Starts below the first id, 0; strictly rising ids then show that no step was swapped or
    // repeated.
    std::int32_t last = -1;
    for (const auto& step : search.routeList.items) {
      EXPECT_GT(step->id, last) << c.what;
      last = step->id;
    }
    // front() and back() need a non-empty list. Otherwise both ends must survive: ABCDE cut to AE
    // keeps ids 0 and 4.
    if (!c.route.empty()) {
      EXPECT_EQ(search.routeList.items.front()->id, 0) << c.what;
      EXPECT_EQ(search.routeList.items.back()->id, static_cast<std::int32_t>(c.route.size()) - 1)
          << c.what;
    }

    search.ShortenRoute();
    EXPECT_EQ(Letters(search, names), c.shortened) << c.what << ", second run";
  }
}

TEST(ShortenRoute, LeavesTheGraphAlone) {
  RouteTestGraph g;
  Waypoint* a = g.Place(0, 0);
  Waypoint* b = g.Place(10, 0);
  Waypoint* c = g.Place(20, 0);
  g.Connect(a, b);
  g.Connect(b, c);
  g.Connect(c, a);
  RouteSearch search;
  search.start = a;
  search.goal = c;
  // a has no link to c, so the route must pass b; the link from c back to a is what lets it be
  // shortened.
  ASSERT_TRUE(search.FindRoute());
  ASSERT_EQ(RouteWaypoints(search), (std::vector<const Waypoint*>{a, b, c}));
  const auto visited = search.visited;
  search.ShortenRoute();
  EXPECT_EQ(RouteWaypoints(search), (std::vector<const Waypoint*>{a, c}));
  EXPECT_EQ(search.visited, visited);
  EXPECT_EQ(g.graph.items.size(), 3u);
  EXPECT_EQ(a->links.items.size(), 1u);
  EXPECT_EQ(search.start, a);
  EXPECT_EQ(search.goal, c);
}

}  // namespace
