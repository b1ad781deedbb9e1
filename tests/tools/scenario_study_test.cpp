// study --scen, run as the tool on the committed pillar map: the rows and summary worked by hand,
// and malformed or mismatched scenario files refused with nothing written.

#include <sqlite3.h>

#include "tool_test_support.h"

namespace {

// One query's values of the named columns, as text ("NULL" for none).
std::vector<std::string> Columns(const std::string& path, std::uint64_t query,
                                 const std::string& names) {
  // When the open fails, the SQL is wrong or the query number has no row, the function returns an
  // empty vector, so the caller's comparison with the expected values fails with a readable
  // message.
  sqlite3* db = nullptr;
  std::vector<std::string> values;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  // The names go into the SELECT as they stand, so the values come back in the order the caller
  // lists them.
  sqlite3_prepare_v2(db, ("SELECT " + names + " FROM queries WHERE query = " + std::to_string(query)).c_str(),
                     -1, &s, nullptr);
  if (s && sqlite3_step(s) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      // SQLite turns numbers into text here, which is why a real column reads "40.0" and an
      // integer one "5". The pointer is valid only until the statement moves on or is finalized,
      // so the text is copied at once.
      const unsigned char* t = sqlite3_column_text(s, c);
      values.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
  }
  // The statement has to go before the connection: sqlite3_close refuses to close while one is
  // still open. Finalizing a null statement does nothing.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return values;
}

// Gives each test a folder with the pillar map, its scenario file and the scene files that
// import-map makes from the map with its default cell size.
class ScenarioStudy : public ToolTest {
 protected:
  void SetUp() override {
    // The base makes the folder that the copies below go into, so it has to run first.
    ToolTest::SetUp();
    for (const char* name : {"pillar.map", "pillar.map.scen"})
      std::filesystem::copy_file(std::string(QUORVANE_MAPS) + "/" + name, folder / name);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
    // imported scene.
    const ToolResult imported = Run({"import-map", "pillar.map"});
    ASSERT_EQ(imported.status, 0) << imported;
  }
};

TEST_F(ScenarioStudy, ThePillarMapsRowsAndSummary) {
  const ToolResult r = Run({"study", "--scen", "pillar.map.scen", "--map", "pillar.map", "--db",
                            "s.sqlite", "--csv", "s.csv", "--json"});
  ASSERT_EQ(r.status, 0) << r;
  // Round the pillar, along the top row, and a start at its goal (see the lab's test).
  const std::string names = "start, goal, straight, bucket, published_length, above_published, below_straight";
  // Lengths are in pixels, with cells of 8: the published 5.82842712 cells become 46.62741696, and
  // five cells in a straight line are 40.
  EXPECT_EQ(Columns(Path("s.sqlite"), 0, names),
            (std::vector<std::string>{"4", "5", "40.0", "5", "46.62741696", "0", "0"}));
  // The same ids as query 0 but another published length, so an id pair does not tell two
  // scenarios apart; the query number does.
  EXPECT_EQ(Columns(Path("s.sqlite"), 1, names),
            (std::vector<std::string>{"4", "5", "40.0", "1", "40.0", "0", "0"}));
  EXPECT_EQ(Columns(Path("s.sqlite"), 2, names),
            (std::vector<std::string>{"4", "4", "0.0", "0", "0.0", "0", "0"}));
  // Four points make three legs: start to a corner, corner to corner, and corner to goal.
  EXPECT_EQ(Columns(Path("s.sqlite"), 0, "geometric_points, graph_steps, greedy_steps"),
            (std::vector<std::string>{"4", "4", "4"}));

  const nlohmann::json j = ParseJson(r.out);
  EXPECT_EQ(j["queries"], 3);
  // rfind from position 0 tests for a prefix; the digest after it is not compared.
  EXPECT_EQ(j["set"].get<std::string>().rfind("scenarios pillar.map.scen sha256 ", 0), 0u);
  const nlohmann::json& s = j["scenarios"];
  EXPECT_EQ(s["queries"], 3);
  EXPECT_EQ(s["found"]["geometric_optimum"], 3);
  EXPECT_EQ(s["above_published"], 0);
  EXPECT_EQ(s["below_straight"], 0);
  // The start at its goal has no ratio: its published optimum is 0.
  EXPECT_EQ(s["ratio_to_published"]["geometric_optimum"]["count"], 2);
  // The legs span (12, 4), (8, 0) and (20, 4) pixels, about 41.05 in all, against the published
  // 46.63. The ratio is about 0.880, below 1 because these legs may take any angle.
  const double round = (std::sqrt(160.0) + 8.0 + std::sqrt(416.0)) / (5.82842712 * 8);
  // Query 1 has ratio 40 / 40 = 1, so the mean over the two counted queries is about 0.940.
  EXPECT_DOUBLE_EQ(s["ratio_to_published"]["geometric_optimum"]["mean"].get<double>(), (round + 1.0) / 2);
  // Only buckets that hold a query are listed, in rising order: 0, 1 and 5. The size is asserted
  // because the lines below index into the array.
  ASSERT_EQ(s["by_bucket"].size(), 3u);
  EXPECT_EQ(s["by_bucket"][0]["bucket"], 0);
  EXPECT_EQ(s["by_bucket"][2]["bucket"], 5);
  EXPECT_DOUBLE_EQ(s["by_bucket"][2]["ratio_to_published"]["geometric_optimum"]["mean"].get<double>(), round);
  // The CSV has the scenario's columns last.
  const std::string csv = ReadText(Path("s.csv"));
  // The leading comma and the closing line break pin these names to the end of the header line.
  EXPECT_NE(csv.find(",time_us,bucket,published_length,published_margin,above_published,below_straight\r\n"),
            std::string::npos);

  const ToolResult text = Run({"study", "--scen", "pillar.map.scen", "--map", "pillar.map"});
  ASSERT_EQ(text.status, 0) << text;
  EXPECT_NE(text.out.find("scenarios:\n  found: greedy 3, shortened 3, graph optimum 3, geometric optimum 3 of 3\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  bucket 5: 1 query\n"), std::string::npos) << text.out;
}

TEST_F(ScenarioStudy, BadScenariosAndMismatchedScenesWriteNothing) {
  const struct {
    const char* scen;
    const char* error;
  } scenarios[] = {
      {"version 1\n0\tpillar.map\t6\t3\t2\t1\t0\t0\t2\n",
       "bad.scen: line 2: the start (2, 1) is a blocked cell"},
      {"version 1\n0\tpillar.map\t7\t3\t0\t1\t0\t0\t1\n",
       "bad.scen: line 2: the scenario is for a map of 7x3 cells, the map has 6x3"},
      {"scenarios 1\n", "bad.scen: line 1: expected \"version 1\", found \"scenarios 1\""},
      {"version 1\n0\tpillar.map\t6\t3\t0\t1\t0\t0\n",
       "bad.scen: line 2: expected 9 fields (bucket, map, width, height, start x, start y, goal "
       "x, goal y, optimal length), found 8"},
  };
  for (const auto& c : scenarios) {
    WriteText(Path("bad.scen"), c.scen);
    // Naming a database here lets the check at the end of the test notice one created before the
    // scenarios were accepted.
    const ToolResult r = Run({"study", "--scen", "bad.scen", "--map", "pillar.map", "--db", "s.sqlite"});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.err, std::string("quorvane-cli: ") + c.error + "\n");
  }
  // The same 6x3 size as the pillar map but with no blocked cell, so only the borders can tell the
  // two apart.
  WriteText(Path("other.map"), "type octile\nheight 3\nwidth 6\nmap\n......\n......\n......\n");
  // What the command line says of a usage error.
  const auto usage = [](const std::string& message) {
    return "quorvane-cli: " + message + "\nTry 'quorvane-cli study --help' for more information.\n";
  };
  // Status 1 stands for input that does not fit or cannot be found, 2 for a command line that is
  // wrong in itself.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      // A scene imported in cells of another size, or no scene of the map at all.
      {{"study", "--scen", "pillar.map.scen", "--map", "pillar.map", "--cell", "4"}, 1,
       "quorvane-cli: obs.dat does not hold the borders of pillar.map in cells of 4 pixels "
       "(import-map --cell 4 makes them)\n"},
      {{"study", "--scen", "pillar.map.scen", "--map", "other.map", "--obstacles", "obs.dat",
        "--graph", "path.dat"},
       1,
       "quorvane-cli: obs.dat does not hold the borders of other.map in cells of 8 pixels "
       "(import-map --cell 8 makes them)\n"},
      {{"study", "--scen", "none.scen", "--map", "pillar.map"}, 1,
       "quorvane-cli: none.scen: no such file\n"},
      // Usage: --scen needs --map, and excludes the other query sets.
      {{"study", "--scen", "pillar.map.scen"}, 2, usage("--scen requires --map")},
      {{"study", "--map", "pillar.map"}, 2, usage("--map requires --scen")},
      {{"study", "--scen", "pillar.map.scen", "--map", "pillar.map", "--pairs", "all"}, 2,
       usage("--pairs excludes --scen")},
      {{"study", "--scen", "pillar.map.scen", "--map", "pillar.map", "--sample", "3", "--seed",
        "1"},
       2, usage("--sample excludes --scen")},
      {{"study", "--cell", "8"}, 2, usage("--cell requires --scen")},
  };
  for (const auto& c : cases) {
    const ToolResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << r;
    EXPECT_EQ(r.err, c.err);
  }
  // Covers the four runs of the first loop, the ones that were given --db s.sqlite.
  EXPECT_FALSE(std::filesystem::exists(Path("s.sqlite")));
}

}  // namespace
