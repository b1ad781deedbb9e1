// compare, study and study merge, run as the tool: the same rows whatever the thread count,
// shards merged (by GNU parallel) equal to one run, and every kind of bad input refused with
// nothing written.

#include <sqlite3.h>

#include <algorithm>
#include <sstream>

#include "editor/editor.h"
#include "lab/comparison/route_lab.h"
#include "tools/editor_run.h"
#include "tools/scene_input.h"
#include "tool_test_support.h"

namespace {

// Every column of every query row but the time, in query order, as text.
std::vector<std::string> Rows(const std::string& path) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  // SQLite usually hands out a connection even when opening fails, so it is closed on this path
  // too.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* s = nullptr;
  // SQL promises no order without ORDER BY, and threads or a merge may store the rows in another
  // order.
  sqlite3_prepare_v2(db, "SELECT * FROM queries ORDER BY query", -1, &s, nullptr);
  while (s && sqlite3_step(s) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      // The time differs from run to run. It is skipped by name, so the comparison does not depend
      // on where the column stands.
      if (std::string(sqlite3_column_name(s, c)) == "time_us") continue;
      const unsigned char* t = sqlite3_column_text(s, c);
      // The separator keeps neighbouring values apart: without it, 1 and 23 would read the same as
      // 12 and 3.
      row += std::string(t ? reinterpret_cast<const char*>(t) : "NULL") + "|";
    }
    rows.push_back(row);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

// Joins what identifies a study: version, input digests, pair choice, query count and shard. Since
// the shard fields are included, a merged file equals a whole run only if it is recorded as
// unsharded in the same way.
std::string StudyText(const std::string& path) {
  sqlite3* db = nullptr;
  std::string text;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT version, graph_sha256, obstacle_sha256, pairs, query_count, "
                     "shard_index, shard_count FROM studies",
                     -1, &s, nullptr);
  while (s && sqlite3_step(s) == SQLITE_ROW)
    for (int c = 0; c < 7; ++c) text += reinterpret_cast<const char*>(sqlite3_column_text(s, c)) + std::string("|");
  sqlite3_finalize(s);
  sqlite3_close(db);
  return text;
}

// Each test starts with path.dat and obs.dat of a generated scene with 40 waypoints. The seed is
// fixed, so the ids and routes the tests rely on stay the same.
class Study : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    const ToolResult g = Run({"generate", "--waypoints", "40", "--obstacles", "12", "--seed", "3"});
    ASSERT_EQ(g.status, 0) << g;
  }
};

TEST_F(Study, TheSameRowsOnOneThreadAndOnEight) {
  // Each of the two runs also tries another output, the CSV here and the JSON summary below, which
  // are checked against the same number of queries.
  const ToolResult one = Run({"study", "--threads", "1", "--db", "one.sqlite", "--csv", "one.csv"});
  ASSERT_EQ(one.status, 0) << one;
  const ToolResult eight = Run({"study", "--threads", "8", "--db", "eight.sqlite", "--json"});
  ASSERT_EQ(eight.status, 0) << eight;
  const std::vector<std::string> rows = Rows(Path("one.sqlite"));
  // Without a choice of pairs, a study takes each ordered pair of different waypoints: 40 * 39 =
  // 1560. The count matters because Rows returns an empty vector for a file it cannot open, and
  // two empty vectors would compare equal.
  EXPECT_EQ(rows.size(), 40u * 39u);
  EXPECT_EQ(rows, Rows(Path("eight.sqlite")));
  EXPECT_EQ(StudyText(Path("one.sqlite")), StudyText(Path("eight.sqlite")));
  EXPECT_EQ(ParseJson(eight.out)["summary"]["queries"], 40 * 39);
  // The CSV holds the same rows: a header and one line per query.
  const std::string csv = ReadText(Path("one.csv"));
  // 1561 line ends: one for the header and one for each of the 1560 rows.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 40 * 39 + 1);
  EXPECT_EQ(csv.rfind("query,start,goal,straight,greedy_found,", 0), 0u);
}

TEST_F(Study, ShardsRunByGnuParallelMergeIntoOneRun) {
  // The sample and seed must match those of the shards below, or the two sides would hold
  // different queries.
  const ToolResult whole = Run({"study", "--sample", "3000", "--seed", "9", "--db", "whole.sqlite"});
  ASSERT_EQ(whole.status, 0) << whole;
  // parallel puts 1, 2 and 3 in place of {}, so the first job runs --shard 1/3 into shard1.sqlite.
  // With --halt now,fail=1 the first failing job stops the others and makes parallel return a
  // failure.
  const std::string line = std::string("parallel --halt now,fail=1 ") + QUORVANE_CLI +
                           " study --sample 3000 --seed 9 --threads 2 --shard {}/3 --db "
                           "shard{}.sqlite ::: 1 2 3";
  // The command runs through a shell in the test's own process folder, so it changes into the
  // scene's folder first. Run does that for the tool by itself.
  ASSERT_EQ(std::system(("cd " + folder.string() + " && " + line + " > /dev/null").c_str()), 0);
  // The shards are named out of order on purpose: the result must not depend on the order of the
  // arguments.
  const ToolResult merged =
      Run({"study", "merge", "shard2.sqlite", "shard1.sqlite", "shard3.sqlite", "-o", "all.sqlite"});
  ASSERT_EQ(merged.status, 0) << merged;
  EXPECT_EQ(merged.out, "merged 3 shards into all.sqlite (3000 queries)\n");
  EXPECT_EQ(Rows(Path("all.sqlite")), Rows(Path("whole.sqlite")));
  EXPECT_EQ(StudyText(Path("all.sqlite")), StudyText(Path("whole.sqlite")));
  // A shard that ignored --shard would hold all 3000 queries.
  EXPECT_LT(Rows(Path("shard1.sqlite")).size(), 3000u);

  // A shard missing, or given twice: refused, nothing written.
  const ToolResult missing = Run({"study", "merge", "shard1.sqlite", "shard3.sqlite", "-o", "x.sqlite"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quorvane-cli: shards 2 of 3 are missing\n");
  // Shard 2 is missing here too, but the repeated shard is what gets reported.
  const ToolResult twice =
      Run({"study", "merge", "shard1.sqlite", "shard1.sqlite", "shard3.sqlite", "-o", "x.sqlite"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err, "quorvane-cli: shard1.sqlite is shard 1/3 again\n");
  // Both refused merges named x.sqlite as their output.
  EXPECT_FALSE(std::filesystem::exists(Path("x.sqlite")));
}

TEST_F(Study, BadInputIsRefusedAndNothingIsWritten) {
  WriteBytes(Path("pairs.txt"), {'1', ' ', '2', '\n', '3', '\n'});
  // The generated graph has 40 waypoints and none with id 999.
  WriteBytes(Path("unknown.txt"), {'1', ' ', '9', '9', '9', '\n'});
  // A count of 5 and then a single byte of the first record. That record needs 20 bytes after the
  // count, hence "byte 5 of 24" in the message.
  WriteBytes(Path("cut.dat"), {5, 0, 0, 0, 1});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::string cut =
      "quorvane-cli: cut.dat is damaged: the file ends inside waypoint record 0 (byte 5 of 24 "
      "expected)\n";
  // What the command line says of a usage error.
  const auto usage = [](const std::string& message, const std::string& command = "study") {
    // The hint names the subcommand, so cases for compare pass their own.
    return "quorvane-cli: " + message + "\nTry 'quorvane-cli " + command +
           " --help' for more information.\n";
  };
  // As elsewhere, status 2 is for arguments that are wrong in themselves, and 1 for files, folders
  // or ids that turn out to be missing or faulty.
  const std::vector<Case> cases = {
      {{"study", "--pairs-file", "pairs.txt"}, 1,
       "quorvane-cli: pairs.txt: line 2: expected two file ids, FROM and TO\n"},
      {{"study", "--pairs-file", "unknown.txt"}, 1,
       "quorvane-cli: unknown.txt: line 1: the graph has no waypoint with file id 999\n"},
      {{"study", "--pairs-file", "none.txt"}, 1, "quorvane-cli: could not read none.txt\n"},
      {{"study", "--graph", "cut.dat"}, 1, cut},
      {{"study", "--graph", "gone.dat"}, 1, "quorvane-cli: gone.dat is missing\n"},
      {{"study", "--shard", "4/3"}, 2, usage(R"(--shard: "4/3" is not K/N with 1 <= K <= N)")},
      {{"study", "--shard", "0/3"}, 2, usage(R"(--shard: "0/3" is not K/N with 1 <= K <= N)")},
      {{"study", "--shard", "x"}, 2, usage(R"(--shard: "x" is not K/N with 1 <= K <= N)")},
      {{"study", "--threads", "0"}, 2,
       usage(R"(--threads: "0" is not a whole number from 1 to 256)")},
      {{"study", "--sample", "10"}, 2, usage("--sample requires --seed")},
      {{"study", "--plots", "no-such-folder"}, 1,
       "quorvane-cli: no-such-folder: no such folder\n"},
      {{"compare", "--from", "1", "--to", "999"}, 1,
       "quorvane-cli: path.dat has no waypoint with file id 999\n"},
      {{"compare", "--graph", "cut.dat", "--from", "1", "--to", "2"}, 1, cut},
      {{"compare", "--from", "x", "--to", "2"}, 2,
       usage(R"(--from: "x" is not a whole number from -2147483648 to 2147483647)", "compare")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // A study gets two outputs to write, so one opened before the input is checked would show up
    // in the listing below.
    if (args[0] == "study") args.insert(args.end(), {"--db", "out.sqlite", "--csv", "out.csv"});
    // Reads three words, so each case needs at least two arguments after the subcommand.
    SCOPED_TRACE(::testing::Message() << args[0] << " " << args[1] << " " << args[2]);
    const ToolResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r;
    EXPECT_EQ(r.err, c.err);
    // The listing must be exactly the two scene files and the three inputs written above, which
    // also rules out leftover temporary files.
    EXPECT_EQ(Names(), (std::vector<std::string>{"cut.dat", "obs.dat", "pairs.txt", "path.dat",
                                                 "unknown.txt"}));
  }
}

TEST_F(Study, CompareFindsTheRouteThatRouteFinds) {
  // The last pair starts at its goal.
  for (const auto& [from, to] : {std::pair{"3", "17"}, std::pair{"0", "39"}, std::pair{"5", "5"}}) {
    const ToolResult c = Run({"compare", "--from", from, "--to", to, "--json"});
    ASSERT_EQ(c.status, 0) << c;
    const nlohmann::json compare = ParseJson(c.out);
    for (const bool shorten : {false, true}) {
      std::vector<std::string> args = {"route", "--graph", "path.dat", "--from", from, "--to", to,
                                       "--json"};
      // route shortens unless told not to, so --no-shorten gives the route that compare calls
      // greedy.
      if (!shorten) args.push_back("--no-shorten");
      const ToolResult r = Run(args);
      ASSERT_EQ(r.status, 0) << r;
      const nlohmann::json route = ParseJson(r.out);
      const nlohmann::json& mine = compare[shorten ? "shortened" : "greedy"];
      EXPECT_EQ(mine["found"], route["found"]);
      EXPECT_EQ(mine["steps"], route["steps"]);
      // The length is compared only for a route that was found; the steps and the found flag are
      // compared either way.
      if (route["found"]) {
        EXPECT_EQ(mine["length"], route["length"]);
      }
      // The visited and taken data must match in both passes, since shortening works on the route
      // after the search.
      EXPECT_EQ(compare["visited"], route["visited"]);
      EXPECT_EQ(compare["taken"], route["taken"]);
    }
    for (const char* key : {"greedy", "shortened", "graph_optimum", "geometric_optimum"})
      EXPECT_TRUE(compare[key]["found"].is_boolean());
    EXPECT_TRUE(compare["ratios"].contains("placement"));
  }
}

// The editor's own route, as a session of clicks finds it (start and goal picked in start/goal
// mode, shortening on), is the shortened route compare reports for the same scene.
TEST_F(Study, CompareFindsTheRouteAnEditorSessionFinds) {
  SceneRecords records;
  std::ostringstream err;
  ASSERT_TRUE(ReadSceneRecords({Path("path.dat"), Path("obs.dat")}, records, err)) << err.str();
  const LabScene lab(records.waypoints, records.obstacles);

  // These are record indices, not file ids. They serve both to find where to click and as the
  // query for CompareQuery.
  const std::pair<std::size_t, std::size_t> pairs[] = {{3, 17}, {0, 39}, {21, 8}, {5, 5}, {12, 30}};
  SceneObjects scene;
  Editor editor{scene, SceneFolder(folder.string()), {}};
  std::vector<std::vector<std::int32_t>> found;
  HeadlessScript script;
  script.Press('E').Press('S');
  for (const auto& [from, to] : pairs) {
    for (const std::size_t record : {from, to}) {
      // The editor's plane is x and z, so the waypoint's z becomes the vertical mouse position.
      // The casts drop any fraction.
      const Vec3& p = records.waypoints[record].position;
      script.Click(MouseButton::left, static_cast<LONG>(p.x), static_cast<LONG>(p.z));
    }
    // This step is played by run.Run below, after the two clicks of its pair, so found gets one
    // list per pair in the order of pairs. It refers to scene and found, which therefore have to
    // outlive the run.
    script.Run([&] {
      std::vector<std::int32_t> ids;
      for (const auto& step : scene.routeSearch.routeList.items) ids.push_back(step->waypoint->id);
      found.push_back(ids);
    });
  }
  EditorRun run;
  ASSERT_EQ(run.Run(std::move(script), editor), 0);
  // Asserted because the loop and the last check index into found.
  ASSERT_EQ(found.size(), std::size(pairs));
  for (std::size_t i = 0; i < std::size(pairs); ++i) {
    const RouteComparison c = CompareQuery(lab, pairs[i].first, pairs[i].second);
    std::vector<std::int32_t> expected;
    // The comparison gives record indices while the editor's list was saved as file ids, so they
    // are converted before comparing.
    for (const std::size_t record : c.editor.shortened.steps) expected.push_back(lab.FileId(record));
    EXPECT_EQ(found[i], expected) << "from " << pairs[i].first << " to " << pairs[i].second;
  }
  // Not only trivial routes: some go round obstacles, one stays on its waypoint.
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const auto& r) { return r.size() > 2; }));
  // Entry 3 is the pair {5, 5}: a route that stays on its waypoint lists it twice, as start and as
  // goal.
  EXPECT_EQ(found[3], (std::vector<std::int32_t>{5, 5}));
}

}  // namespace

