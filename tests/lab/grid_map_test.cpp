// Grid maps and scenario files: tiny maps worked by hand (their border segments and corner
// waypoints), the waypoint rules, and every kind of malformed map and scenario file refused with
// the line named.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lab/grid/grid_map.h"
#include "lab/grid/map_scene.h"
#include "lab/grid/scenario.h"
#include "tests/lab/octile_paths.h"

namespace {

GridMap Map(const std::vector<std::string>& rows) {
  std::string text = "type octile\nheight " + std::to_string(rows.size()) + "\nwidth " +
                     std::to_string(rows.empty() ? 0 : rows[0].size()) + "\nmap\n";
  for (const std::string& r : rows) text += r + "\n";
  std::string error;
  const std::optional<GridMap> map = ParseGridMap(text, error);
  EXPECT_TRUE(map) << error;
  return map.value_or(GridMap{});
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Segments = std::vector<MapSegment>;
using Clicks = std::vector<MapClick>;

struct HandCase {
  const char* name;
  std::vector<std::string> rows;
  Segments segments;  // in cells of 8 pixels
  Clicks corners;
};

TEST(GridMapImport, TinyMapsWorkedByHand) {
  const HandCase cases[] = {
      // The outer edge, then the blocked cell's four sides; a convex corner at each of its four
      // corners, one pixel out diagonally.
      {"one blocked cell",
       {"...", ".@.", "..."},
       {{{0, 0}, {24, 0}}, {{8, 8}, {16, 8}}, {{8, 16}, {16, 16}}, {{0, 24}, {24, 24}},
        {{0, 0}, {0, 24}}, {{8, 8}, {8, 16}}, {{16, 8}, {16, 16}}, {{24, 0}, {24, 24}}},
       {{7, 7}, {17, 7}, {7, 17}, {17, 17}}},
      // An L of five cells: its two long sides are one segment each, and only its five convex
      // corners get a waypoint (the inner corner at (2, 3) is concave).
      {"an L-shaped block",
       {".....", ".@...", ".@...", ".@@@.", "....."},
       {{{0, 0}, {40, 0}}, {{8, 8}, {16, 8}}, {{16, 24}, {32, 24}}, {{8, 32}, {32, 32}},
        {{0, 40}, {40, 40}}, {{0, 0}, {0, 40}}, {{8, 8}, {8, 32}}, {{16, 8}, {16, 24}},
        {{32, 24}, {32, 32}}, {{40, 0}, {40, 40}}},
       {{7, 7}, {17, 7}, {33, 23}, {7, 33}, {33, 33}}},
      // A passable cell touching the edge: the edge counts as blocked there only; the blocked
      // region's corners around it are all concave or on the edge.
      {"a passable region touching the edge",
       {"@.@", "@@@"},
       {{{8, 0}, {16, 0}}, {{8, 8}, {16, 8}}, {{8, 0}, {8, 8}}, {{16, 0}, {16, 8}}},
       {}},
      // No blocked cell: the outer edge alone, and no corner.
      {"no blocked cell", {"..", "GS"}, {{{0, 0}, {16, 0}}, {{0, 16}, {16, 16}}, {{0, 0}, {0, 16}},
                                        {{16, 0}, {16, 16}}}, {}},
      // Two blocked cells touching at a corner: each line's borders are merged into one segment
      // through the touching point, which no corner waypoint stands beside.
      {"blocked cells touching at a corner",
       {"@.", ".@"},
       {{{8, 0}, {16, 0}}, {{0, 8}, {16, 8}}, {{0, 16}, {8, 16}}, {{0, 8}, {0, 16}},
        {{8, 0}, {8, 16}}, {{16, 0}, {16, 8}}},
       {}},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const GridMap map = Map(c.rows);
    EXPECT_EQ(BorderSegments(map, 8), c.segments);
    EXPECT_EQ(RuleWaypoints(map, 8, {WaypointRule::Kind::corners, 1}), c.corners);
  }
}

TEST(GridMapImport, TheOtherRulesAndCellSizes) {
  const GridMap map = Map({"..@", "...", "T.."});
  EXPECT_EQ(RuleWaypoints(map, 8, {WaypointRule::Kind::grid, 1}),
            (Clicks{{4, 4}, {12, 4}, {4, 12}, {12, 12}, {20, 12}, {12, 20}, {20, 20}}));
  EXPECT_EQ(RuleWaypoints(map, 8, {WaypointRule::Kind::grid, 2}), (Clicks{{4, 4}, {20, 20}}));
  EXPECT_EQ(RuleWaypoints(map, 2, {WaypointRule::Kind::grid, 2}), (Clicks{{1, 1}, {5, 5}}));
  EXPECT_TRUE(RuleWaypoints(map, 8, {WaypointRule::Kind::none, 1}).empty());
  // Every end is a multiple of the cell size.
  for (const MapSegment& s : BorderSegments(map, 6))
    for (const MapClick& p : {s.from, s.to}) EXPECT_TRUE(p.x % 6 == 0 && p.y % 6 == 0);

  EXPECT_EQ(WaypointRuleText(*ParseWaypointRule("grid:12")), "grid:12");
  EXPECT_EQ(ParseWaypointRule("corners")->kind, WaypointRule::Kind::corners);
  EXPECT_EQ(ParseWaypointRule("none")->kind, WaypointRule::Kind::none);
  for (const char* bad : {"grid:", "grid:0", "grid:-2", "grid:+2", "grid:2x", "grid:4097", "Corners", ""})
    EXPECT_FALSE(ParseWaypointRule(bad)) << bad;
  for (int cell : {2, 8, 64}) EXPECT_TRUE(ValidCellSize(cell));
  for (int cell : {0, 1, 3, 9, 66, -8}) EXPECT_FALSE(ValidCellSize(cell));
}

TEST(GridMapImport, MalformedMapsNameTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "line 1: the file ends before the header"},
      {"type tile\nheight 1\nwidth 1\nmap\n.\n", "line 1: expected \"type octile\", found \"type tile\""},
      {"type octile\nheight x\nwidth 1\nmap\n.\n", "line 2: expected \"height N\" with N a whole number, found \"height x\""},
      {"type octile\nwidth 1\nheight 1\nmap\n.\n", "line 2: expected \"height N\", found \"width 1\""},
      {"type octile\nheight 1\nwidth 0\nmap\n.\n", "line 3: width 0 is not from 1 to 4096"},
      {"type octile\nheight 4097\nwidth 1\nmap\n.\n", "line 2: height 4097 is not from 1 to 4096"},
      {"type octile\nheight 1\nwidth 2\nrows\n..\n", "line 4: expected \"map\", found \"rows\""},
      {"type octile\nheight 2\nwidth 3\nmap\n...\n..\n", "line 6: row 1 has 2 cells, not 3"},
      {"type octile\nheight 3\nwidth 1\nmap\n.\n.\n", "line 7: the file ends after 2 of the 3 rows"},
      {"type octile\nheight 1\nwidth 1\nmap\n.\n@\n", "line 6: more rows than the height 1"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseGridMap(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // A file that is one long line quotes the start of it, not the whole of it.
  {
    std::string error;
    EXPECT_FALSE(ParseGridMap(std::string(100000, '{') + "\n", error));
    EXPECT_EQ(error, "line 1: expected \"type octile\", found \"" + std::string(60, '{') +
                         "...\" (100000 characters)");
  }
  // CR LF ends and blank lines after the rows are taken.
  std::string error;
  const auto map = ParseGridMap("type octile\r\nheight 1\r\nwidth 2\r\nmap\r\n.@\r\n\r\n", error);
  ASSERT_TRUE(map) << error;
  EXPECT_TRUE(map->Passable(0, 0));
  EXPECT_FALSE(map->Passable(1, 0));
}

TEST(Scenarios, FilesAreReadWithTabsOrSpacesAndCheckedAgainstTheMap) {
  std::string error;
  const auto read = ParseScenarios("version 1\n3\tm.map\t4\t2\t0\t0\t3 1  4.41421356\n\n", error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->size(), 1u);
  const Scenario& s = (*read)[0];
  EXPECT_EQ(s.line, 2u);
  EXPECT_EQ(s.bucket, 3);
  EXPECT_EQ(s.map, "m.map");
  EXPECT_EQ(s.goalX, 3);
  EXPECT_EQ(s.goalY, 1);
  EXPECT_EQ(s.optimal, 4.41421356);
  EXPECT_EQ(s.decimals, 8);
  EXPECT_TRUE(CheckScenarios(*read, Map({"....", "...."}), error)) << error;
  EXPECT_FALSE(CheckScenarios(*read, Map({"....", "...@"}), error));
  EXPECT_EQ(error, "line 2: the goal (3, 1) is a blocked cell");
  EXPECT_FALSE(CheckScenarios(*read, Map({"@...", "...."}), error));
  EXPECT_EQ(error, "line 2: the start (0, 0) is a blocked cell");
  EXPECT_FALSE(CheckScenarios(*read, Map({".....", "....."}), error));
  EXPECT_EQ(error, "line 2: the scenario is for a map of 4x2 cells, the map has 5x2");

  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"", "line 1: the file is empty; expected \"version 1\""},
      {"version 2\n", "line 1: expected \"version 1\", found \"version 2\""},
      {"version 1\n0 m.map 4 2 0 0 3 1\n", "line 2: expected 9 fields (bucket, map, width, height, start x, start y, goal x, goal y, optimal length), found 8"},
      {"version 1\n-1 m.map 4 2 0 0 3 1 4\n", "line 2: the bucket \"-1\" is not a whole number of 0 or more"},
      {"version 1\n0 m.map 4 2 0 x 3 1 4\n", "line 2: the start y \"x\" is not a whole number of 0 or more"},
      {"version 1\n0 m.map 4 2 0 0 4 1 4\n", "line 2: the start or the goal lies outside the map's 4x2 cells"},
      {"version 1\n0 m.map 0 2 0 0 0 1 4\n", "line 2: the map's size 0x2 is empty"},
      {"version 1\n0 m.map 4 2 0 0 3 1 nan\n", "line 2: the optimal length \"nan\" is not a number of 0 or more"},
      {"version 1\n0 m.map 4 2 0 0 3 1 -4\n", "line 2: the optimal length \"-4\" is not a number of 0 or more"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(ParseScenarios(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  EXPECT_FALSE(ParseScenarios("version 1\n0 m.map 4 2 0 0 3 1 " + std::string(61, '9') + "x\n", error));
  EXPECT_EQ(error, "line 2: the optimal length \"" + std::string(60, '9') +
                       "...\" (62 characters) is not a number of 0 or more");
}

// The committed scenario files hold the oracle's optima: an 8-connected path without corner
// cutting, found independently of the lab.
TEST(Scenarios, CommittedFilesHoldTheOctileOptima) {
  for (const std::string& name : {std::string(QUORVANE_MAPS) + "/rooms64.map",
                                  std::string(QUORVANE_MAPS) + "/pillar.map"}) {
    SCOPED_TRACE(name);
    std::string error;
    const auto map = ParseGridMap(ReadText(name), error);
    ASSERT_TRUE(map) << error;
    const auto scenarios = ParseScenarios(ReadText(name + ".scen"), error);
    ASSERT_TRUE(scenarios) << error;
    ASSERT_TRUE(CheckScenarios(*scenarios, *map, error)) << error;
    for (const Scenario& s : *scenarios) {
      const auto length = OctileShortest(*map, s.startX, s.startY, s.goalX, s.goalY);
      ASSERT_TRUE(length) << s.line;
      EXPECT_NEAR(s.optimal, length->Value(), 0.5 * std::pow(10.0, -s.decimals) + 1e-13) << s.line;
    }
  }
}

TEST(Scenarios, TheOracleWorkedByHand) {
  // Around a pillar: no corner is cut, so the way round takes two diagonals and three straight
  // moves; blocked cells and an enclosed goal have none.
  const GridMap map = Map({"......", "..@...", "......"});
  EXPECT_EQ(OctileShortest(map, 0, 1, 5, 1), (OctileLength{3, 2}));
  EXPECT_EQ(OctileShortest(map, 0, 0, 5, 0), (OctileLength{5, 0}));
  EXPECT_EQ(OctileShortest(map, 0, 0, 0, 0), (OctileLength{0, 0}));
  EXPECT_EQ(OctileShortest(map, 1, 0, 3, 2), (OctileLength{4, 0}));
  EXPECT_FALSE(OctileShortest(map, 2, 1, 0, 0));
  EXPECT_FALSE(OctileShortest(Map({".@.", "@@.", "..."}), 0, 0, 2, 2));
  // The exact order of lengths: 1 + sqrt 2 against 2 and against 3, and 7 against 5 sqrt 2.
  EXPECT_TRUE((OctileLength{2, 0}) < (OctileLength{1, 1}));
  EXPECT_TRUE((OctileLength{1, 1}) < (OctileLength{3, 0}));
  EXPECT_TRUE((OctileLength{0, 5}) < (OctileLength{8, 0}));
  EXPECT_TRUE((OctileLength{7, 0}) < (OctileLength{0, 5}));
  EXPECT_FALSE((OctileLength{1, 1}) < (OctileLength{1, 1}));
}

}  // namespace
