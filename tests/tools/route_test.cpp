// route: the editor's search on a graph file, checked against searches done by hand.
#include <cmath>

#include "tool_test_support.h"

namespace {

// S (id 1) sees A (2) and B (3); A sees the dead end C (4) and S; B sees the goal G (5) and C;
// G links back to S. Costs play no part in the search.
//
// By hand, from S to G: of S's links, A lies nearer to G (sqrt 29 against sqrt 61), so A; of
// A's, C (sqrt 82) before S (10), so C, a dead end: back to A, whose link to C is taken; S, so
// the route now holds S twice; S's link to A is taken, so B; of B's, G (0). Route S A S B G.
// Six links were looked at (S-A, S-B, A-C, A-S, B-G, B-C), all but B-C taken. Shortening: G
// links back to S, the farthest step that does, so S G.
std::vector<TestWaypoint> BackingUpGraph() {
  return {{1, 0, 0, 0, {{2, 1}, {3, 1}}},
          {2, 8, 0, 5, {{4, 1}, {1, 1}}},
          {3, 5, 0, -6, {{5, 1}, {4, 1}}},
          {4, 9, 0, 9, {}},
          {5, 10, 0, 0, {{1, 1}}}};
}

class Route : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    WriteBytes(Path("path.dat"), GraphBytes(BackingUpGraph()));
  }
  nlohmann::json Json(std::vector<std::string> args) {
    args.insert(args.begin(), {"route", "--graph", "path.dat", "--json"});
    const ToolResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.err, "");
    return ParseJson(r.out);
  }
};

TEST_F(Route, AgreesWithTheSearchByHandThatBacksUp) {
  const nlohmann::json found = Json({"--from", "1", "--to", "5", "--no-shorten"});
  EXPECT_EQ(found["found"], true);
  EXPECT_EQ(found["steps"], (std::vector<int>{1, 2, 1, 3, 5}));
  EXPECT_EQ(found["positions"][3], (std::vector<double>{5, 0, -6}));
  EXPECT_DOUBLE_EQ(found["length"].get<double>(),
                   std::sqrt(89.0) + std::sqrt(89.0) + std::sqrt(61.0) + std::sqrt(61.0));
  EXPECT_EQ(found["visited"], 6);
  EXPECT_EQ(found["taken"], 5);
  EXPECT_EQ(found["time_us"]["runs"], 1);

  const nlohmann::json shortened = Json({"--from", "1", "--to", "5"});
  EXPECT_EQ(shortened["steps"], (std::vector<int>{1, 5}));
  EXPECT_EQ(shortened["length"], 10.0);
  EXPECT_EQ(shortened["visited"], 6);
  EXPECT_EQ(shortened["taken"], 5);
}

TEST_F(Route, TextNamesTheStepsWithTheirPositions) {
  const ToolResult r = Run({"route", "--graph", "path.dat", "--from", "1", "--to", "5"});
  ASSERT_EQ(r.status, 0) << r;
  const std::string head =
      "route from 1 to 5: found, 2 steps\n"
      "  1 (0, 0, 0)\n"
      "  5 (10, 0, 0)\n"
      "length: 10\n"
      "visited: 6 entries, 5 taken\n"
      "time: ";
  EXPECT_EQ(r.out.substr(0, head.size()), head) << r;
  EXPECT_EQ(r.out.substr(r.out.size() - 4), " us\n");
}

TEST_F(Route, NoRouteStartEqualsGoalAndRepeatsAreResultsNotErrors) {
  const nlohmann::json none = Json({"--from", "4", "--to", "1"});  // C has no links
  EXPECT_EQ(none["found"], false);
  EXPECT_EQ(none["steps"], nlohmann::json::array());
  EXPECT_EQ(none["length"], 0.0);
  EXPECT_EQ(none["visited"], 0);

  const nlohmann::json same = Json({"--from", "3", "--to", "3"});
  EXPECT_EQ(same["found"], true);
  EXPECT_EQ(same["steps"], (std::vector<int>{3, 3}));
  EXPECT_EQ(same["visited"], 0);

  const nlohmann::json repeated = Json({"--from", "1", "--to", "5", "--repeat", "7"});
  EXPECT_EQ(repeated["steps"], (std::vector<int>{1, 5}));
  EXPECT_EQ(repeated["visited"], 6);
  const nlohmann::json& time = repeated["time_us"];
  EXPECT_EQ(time["runs"], 7);
  EXPECT_LE(time["min"].get<double>(), time["median"].get<double>());
  EXPECT_LE(time["median"].get<double>(), time["max"].get<double>());
}

TEST_F(Route, NegativeIdsReadInBothForms) {
  WriteBytes(Path("path.dat"), GraphBytes({{-37, 0, 0, 0, {{-2, 5}}}, {-2, 3, 0, 4, {}}}));
  const ToolResult spaced =
      Run({"route", "--graph", "path.dat", "--from", "-37", "--to", "-2", "--json"});
  const ToolResult joined = Run({"route", "--graph=path.dat", "--from=-37", "--to=-2", "--json"});
  for (const ToolResult* r : {&spaced, &joined}) {
    ASSERT_EQ(r->status, 0) << *r;
    const nlohmann::json j = ParseJson(r->out);
    EXPECT_EQ(j["steps"], (std::vector<int>{-37, -2}));
    EXPECT_EQ(j["length"], 5.0);
  }
}

TEST_F(Route, AFileIdSharedByTwoRecordsNamesTheLaterOne) {
  // Links to id 1 lead to the later record, and so does --from 1.
  WriteBytes(
      Path("path.dat"),
      GraphBytes({{1, 0, 0, 0, {{2, 1}}}, {2, 10, 0, 0, {{1, 1}}}, {1, 30, 0, 0, {{2, 1}}}}));
  const nlohmann::json j = Json({"--from", "1", "--to", "2"});
  EXPECT_EQ(j["positions"][0], (std::vector<double>{30, 0, 0}));
  EXPECT_EQ(j["length"], 20.0);
  const nlohmann::json back = Json({"--from", "2", "--to", "1"});
  EXPECT_EQ(back["positions"][1], (std::vector<double>{30, 0, 0}));
}

TEST_F(Route, UnknownIdsAndBadFilesEndWithStatus1) {
  const ToolResult unknown = Run({"route", "--graph", "path.dat", "--from", "12", "--to", "-4"});
  EXPECT_EQ(unknown.status, 1) << unknown;
  EXPECT_EQ(unknown.err,
            "quorvane-cli: path.dat has no waypoint with file id 12\n"
            "quorvane-cli: path.dat has no waypoint with file id -4\n");
  EXPECT_EQ(unknown.out, "");

  const ToolResult missing = Run({"route", "--graph", "gone.dat", "--from", "1", "--to", "5"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quorvane-cli: gone.dat is missing\n");

  std::vector<std::uint8_t> bytes = GraphBytes(BackingUpGraph());
  bytes.resize(30);
  WriteBytes(Path("path.dat"), bytes);
  const ToolResult damaged = Run({"route", "--graph", "path.dat", "--from", "1", "--to", "5"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.err,
            "quorvane-cli: path.dat is damaged: the file ends inside waypoint record 0 (byte 30 of "
            "40 expected)\n");
  EXPECT_EQ(damaged.out, "");
}

}  // namespace
