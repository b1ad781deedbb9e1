// heatmap: the cells' numbers as CSV, the picture's cells, scene and legend, and its errors.
#include <sqlite3.h>

#include <cmath>
#include <sstream>

#include "tool_test_support.h"
#include "lab/number_text.h"

namespace {

// The colour map's two ends and the colour of cells without a figure.
constexpr std::uint32_t kYellow = 0xFDE725;  // viridis' last entry: the smallest figure
constexpr std::uint32_t kDark = 0x440154;    // its first: the largest
constexpr std::uint32_t kGrey = 0x808080;

// Splits each line at the commas outside quotes and drops the quotes: 1,"a,b", gives three fields,
// namely 1, then a,b and then an empty one. Lines are cut first, so a field may not hold a line
// break.
std::vector<std::vector<std::string>> Csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline cuts at the line feed, so a CRLF line keeps its carriage return, which would
    // otherwise end up in the last field and break comparisons such as the header's.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    // No comma follows the last field, so it is added here. This keeps an empty last field, such
    // as missing in a row that has a figure, and the count stays at 11.
    fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// Puts path.dat and obs.dat in the folder before each test. Runs without --graph and --obstacles
// read these names, so a test that wants another scene writes its own file and names it.
class Heatmap : public ToolTest {
 protected:
  // The lab's detour worked by hand: S (0) at (100, 100), the goal G (1) at (300, 100), a wall
  // between them from (200, 50) to (200, 150), C (2) at (200, 40) linking S to G, and D (3) at
  // (300, 300) seeing G straight. S's detour is root 13600 / root 12500; C's and D's are 1.
  void SetUp() override {
    ToolTest::SetUp();
    // Each link is listed with the waypoint it leaves, so S and C, C and G, and G and D appear
    // from both ends: six links in all, the count the usage checks rely on. S has no link to G, as
    // the wall stands between them.
    WriteBytes(Path("path.dat"), GraphBytes({{0, 100, 0, 100, {{2, 1}}},
                                             {1, 300, 0, 100, {{2, 1}, {3, 1}}},
                                             {2, 200, 0, 40, {{0, 1}, {1, 1}}},
                                             {3, 300, 0, 300, {{1, 1}}}}));
    // 200,50 to 200,150
    WriteBytes(Path("obs.dat"), Hex("01000000 c8000000 32000000 c8000000 96000000"));
  }
};

TEST_F(Heatmap, DetourCellsTheirNumbersAndTheLegend) {
  const ToolResult r = Run({"heatmap", "--kind", "detour", "--to", "1", "--size", "400x400",
                            "--cell", "20", "-o", "d.png", "--csv", "d.csv"});
  ASSERT_EQ(r.status, 0) << r;
  // The way over C is two legs of 100 across and 60 up or down, the shortest way round the wall's
  // end at (200, 50) two legs of 100 and 50, so the ratio is about 1.043. It is formed as a
  // quotient of roots because it is compared exactly below; the root of 1.088 could differ in its
  // last bit.
  const double top = std::sqrt(13600.0) / std::sqrt(12500.0);
  const auto rows = Csv(ReadText(Path("d.csv")));
  ASSERT_EQ(rows.size(), 401u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"column", "row", "x", "y", "waypoint", "detour",
                                               "shortened_length", "geometric_length",
                                               "crosses_obstacle", "reversed_jump", "missing"}));
  const Surface picture = ReadPng(Path("d.png"));
  ASSERT_EQ(picture.width, 400);
  ASSERT_EQ(picture.height, 400 + 68);
  int goalCells = 0, checked = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& f = rows[i];
    ASSERT_EQ(f.size(), 11u);
    const int x = std::stoi(f[2]), y = std::stoi(f[3]);
    // x and y are the cell's centre: column 3 covers 60 to 79 and has x = 70.
    EXPECT_EQ(std::stoi(f[0]) * 20 + 10, x);
    EXPECT_EQ(std::stoi(f[1]) * 20 + 10, y);
    std::uint32_t expected = 0;
    // The waypoint column is the one a click in the cell picks. A cell that picks the goal has no
    // detour, so its figure is empty and missing gives the reason; C's and D's cells share the
    // default.
    switch (std::stoi(f[4])) {
      case 0:
        // Exact equality holds only if the CSV carries enough digits for stod to give back the
        // same double.
        EXPECT_EQ(std::stod(f[5]), top) << i;
        EXPECT_EQ(std::stod(f[6]), 2 * std::sqrt(13600.0));
        EXPECT_EQ(std::stod(f[7]), 2 * std::sqrt(12500.0));
        expected = kDark;  // the largest figure
        break;
      case 1:
        EXPECT_EQ(f[5], "");
        EXPECT_EQ(f[10], "a click here picks the goal itself");
        expected = kGrey;
        ++goalCells;
        break;
      default:
        EXPECT_EQ(f[5], "1") << i;
        EXPECT_EQ(f[10], "");
        expected = kYellow;  // the smallest
    }
    EXPECT_EQ(f[8], "0");
    EXPECT_EQ(f[9], "0");
    // The cell's colour where the editor's ground shows (not under a line, a square, or the
    // goal's white name): its top-left pixel but one.
    const std::uint32_t pixel = picture.At(x - 9, y - 9);
    if (pixel == kBlack || pixel == kGreen || pixel == kWhite) continue;
    EXPECT_EQ(pixel, expected) << x << ", " << y;
    ++checked;
  }
  EXPECT_GT(goalCells, 0);
  // Guards the skip above: of the 400 cells at most 49 may be covered by lines, squares or names,
  // or the colours would be checked on too few.
  EXPECT_GT(checked, 350);
  // The scene is drawn over the cells: the wall, and D's square.
  EXPECT_EQ(picture.At(200, 100), kGreen);
  EXPECT_EQ(picture.At(300, 300), kBlack);
  // The legend: the colour bar from yellow to dark, then the grey swatch.
  EXPECT_EQ(picture.At(4, 400 + 4 + 20 + 8), kYellow);
  // The bar starts at x = 4 and is 256 pixels wide, so 259 is its last column. After 16 more
  // pixels the swatch is sampled 10 in, at x = 286, on the same row, y = 432.
  EXPECT_EQ(picture.At(4 + 255, 400 + 4 + 20 + 8), kDark);
  EXPECT_EQ(picture.At(4 + 256 + 16 + 10, 400 + 4 + 20 + 8), kGrey);
  EXPECT_EQ(r.out, "wrote d.png, 400 x 468: 400 cells, detour from 1 to " + NumberText(top) +
                       ", " + std::to_string(goalCells) + " without a figure\nwrote d.csv\n");
}

// One waypoint W at (100, 100) behind the wall: the shadow worked by hand is the cone
// x >= 200, |y - 100| <= (x - 100) / 2 (the lab's test); 35,000 of the 80,000 pixels.
TEST_F(Heatmap, UnseenIsTheShadowWorkedByHand) {
  WriteBytes(Path("one.dat"), GraphBytes({{7, 100, 0, 100, {}}}));
  const ToolResult r = Run({"heatmap", "--graph", "one.dat", "--obstacles", "obs.dat", "--kind",
                            "unseen", "--size", "400x200", "-o", "u.png", "--csv", "u.csv"});
  ASSERT_EQ(r.status, 0) << r;
  const auto rows = Csv(ReadText(Path("u.csv")));
  ASSERT_EQ(rows.size(), 1u + 40 * 20);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"column", "row", "x", "y", "seen"}));
  const Surface picture = ReadPng(Path("u.png"));
  std::int64_t unseenPixels = 0;
  int unseen = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const int x = std::stoi(rows[i][2]), y = std::stoi(rows[i][3]);
    // The wall's ends lie 100 across and 50 up or down from W, so the shadow's half-height is half
    // the distance; doubling keeps the test in whole numbers. At (205, 55), 90 <= 105 holds and
    // the point is in shadow; at (205, 45), 110 <= 105 fails and it is seen.
    const bool shadow = x >= 200 && 2 * std::abs(y - 100) <= x - 100;
    EXPECT_EQ(rows[i][4], shadow ? "0" : "1") << x << ", " << y;
    unseen += shadow;
    unseenPixels += shadow ? 100 : 0;
    const std::uint32_t pixel = picture.At(x + 3, y + 3);
    if (pixel != kBlack && pixel != kGreen) {
      EXPECT_EQ(pixel, shadow ? kDark : kYellow) << x << ", " << y;
    }
  }
  // From x = 200 to 300 the cone grows from 100 to 200 pixels high, 15,000 in all; from there to
  // 400 it fills the height, another 20,000. A cell counts whole, by one point, so the total may
  // be off along the edges, here by up to a tenth.
  EXPECT_NEAR(static_cast<double>(unseenPixels), 35000.0, 3500.0);
  EXPECT_EQ(r.out, "wrote u.png, 400 x 268: " + std::to_string(unseen) + " of 800 cells unseen, " +
                       std::to_string(unseenPixels) + " of 80000 pixels (" +
                       NumberText(static_cast<double>(unseenPixels) / 80000.0) +
                       " of the area)\nwrote u.csv\n");
}

// Reads the total straight from the database, past the tool, so the CSV is checked against an
// independent sum. SUM over no rows is NULL, which sqlite3_column_int64 reads as 0.
std::uint64_t SumOfTaken(const std::string& database) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT SUM(taken) FROM queries", -1, &s, nullptr);
  sqlite3_step(s);
  const auto sum = static_cast<std::uint64_t>(sqlite3_column_int64(s, 0));
  // The statement goes before the connection: sqlite3_close refuses to close while one is still
  // open.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return sum;
}

TEST_F(Heatmap, UsageCountsTheStudysStepsOverEachLink) {
  ASSERT_EQ(Run({"study", "--db", "s.sqlite"}).status, 0);
  const ToolResult r = Run({"heatmap", "--kind", "usage", "--db", "s.sqlite", "--size",
                            "400x400", "-o", "use.png", "--csv", "use.csv"});
  ASSERT_EQ(r.status, 0) << r;
  const auto rows = Csv(ReadText(Path("use.csv")));
  ASSERT_EQ(rows.size(), 1u + 6);  // every link, in record order
  EXPECT_EQ(rows[0], (std::vector<std::string>{"from", "link", "to", "taken"}));
  // The last field is compared with itself, so this fixes the record order and link 0 from S to C
  // but not the count, which the sum below covers.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "0", "2", rows[1][3]}));
  std::uint64_t sum = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) sum += std::stoull(rows[i][3]);
  EXPECT_EQ(sum, SumOfTaken(Path("s.sqlite")));
  // S to C (from (100, 100) to (200, 40)) passes (150, 70), drawn in the colour of its count.
  const Surface picture = ReadPng(Path("use.png"));
  const std::uint32_t sc = picture.At(150, 70);
  EXPECT_NE(sc, kBlack);
  EXPECT_NE(sc, kWhite);
  // Four waypoints give 4 x 3 = 12 ordered pairs of different ends.
  EXPECT_NE(r.out.find(": 12 queries, "), std::string::npos) << r;
}

// --json gives the summary's figures, worked by hand as in the tests above.
TEST_F(Heatmap, JsonGivesTheSummarysFigures) {
  const ToolResult detour = Run({"heatmap", "--kind", "detour", "--to", "1", "--size", "400x400",
                                 "--cell", "20", "-o", "d.png", "--json"});
  ASSERT_EQ(detour.status, 0) << detour;
  const auto d = ParseJson(detour.out);
  EXPECT_EQ(d["kind"], "detour");
  EXPECT_EQ(d["image"], "d.png");
  EXPECT_EQ(d["width"], 400);
  EXPECT_EQ(d["height"], 468);
  // Without --csv the key is still there and holds null, so a reader need not test for its
  // presence.
  EXPECT_TRUE(d["csv"].is_null());
  EXPECT_EQ(d["to"], 1);
  EXPECT_EQ(d["cells"], 400);
  EXPECT_EQ(d["detour"]["min"].get<double>(), 1.0);
  EXPECT_EQ(d["detour"]["max"].get<double>(), std::sqrt(13600.0) / std::sqrt(12500.0));
  EXPECT_GT(d["without_figure"].get<int>(), 0);
  EXPECT_TRUE(std::filesystem::exists(Path("d.png")));

  WriteBytes(Path("alone.dat"), GraphBytes({{7, 100, 0, 100, {}}}));
  const ToolResult unseen = Run({"heatmap", "--graph", "alone.dat", "--obstacles", "obs.dat",
                                 "--kind", "unseen", "--size", "400x200", "-o", "u.png", "--csv",
                                 "u.csv", "--json"});
  ASSERT_EQ(unseen.status, 0) << unseen;
  const auto u = ParseJson(unseen.out);
  EXPECT_EQ(u["csv"], "u.csv");
  EXPECT_EQ(u["cells"], 800);
  EXPECT_EQ(u["pixels"], 80000);
  EXPECT_EQ(u["unseen_pixels"].get<int>(), 100 * u["unseen_cells"].get<int>());

  ASSERT_EQ(Run({"study", "--db", "s.sqlite"}).status, 0);
  const ToolResult usage =
      Run({"heatmap", "--kind", "usage", "--db", "s.sqlite", "-o", "use.png", "--json"});
  ASSERT_EQ(usage.status, 0) << usage;
  const auto k = ParseJson(usage.out);
  EXPECT_EQ(k["database"], "s.sqlite");
  EXPECT_EQ(k["queries"], 12);
  EXPECT_EQ(k["links"], 6);
  EXPECT_LE(k["links_taken"].get<int>(), 6);
}

TEST_F(Heatmap, BadInputGetsTheToolsStatusesAndWritesNothing) {
  // The database is made from path.dat and obs.dat. It can tell another graph by its SHA-256 and
  // knows that obstacles were used, which the two usage cases with --graph depend on.
  ASSERT_EQ(Run({"study", "--db", "s.sqlite"}).status, 0);
  WriteBytes(Path("other.dat"), GraphBytes({{0, 100, 0, 100, {}}}));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;
  };
  // Options that do not fit together end with 2, files that fail with 1. An empty error means that
  // some message is wanted but its text is not fixed. Naming --graph without --obstacles leaves
  // the run with no obstacle file, even with obs.dat in the folder.
  const Case cases[] = {
      {{"--kind", "detour"}, 2, "quorvane-cli: --kind detour needs --to\n"},
      {{"--kind", "unseen", "--to", "1"}, 2, "quorvane-cli: --to is for --kind detour only\n"},
      {{"--kind", "usage"}, 2, "quorvane-cli: --kind usage needs --db\n"},
      {{"--kind", "unseen", "--db", "s.sqlite"}, 2,
       "quorvane-cli: --db is for --kind usage only\n"},
      {{"--kind", "detour", "--to", "9"}, 1,
       "quorvane-cli: path.dat has no waypoint with file id 9\n"},
      {{"--kind", "usage", "--db", "s.sqlite", "--graph", "other.dat", "--obstacles", "obs.dat"},
       1,
       "quorvane-cli: s.sqlite was made from another graph file than other.dat (their SHA-256 "
       "differ)\n"},
      {{"--kind", "usage", "--db", "s.sqlite", "--graph", "path.dat"}, 1,
       "quorvane-cli: s.sqlite was made with an obstacle file, and none is given\n"},
      {{"--kind", "usage", "--db", "path.dat"}, 1, ""},
      {{"--kind", "unseen", "--graph", "gone.dat"}, 1, "quorvane-cli: gone.dat is missing\n"},
      {{"--kind", "unseen", "--csv", "nofolder/x.csv"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"heatmap", "-o", "x.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Adds a CSV unless the case names one, so that both outputs are asked for and both can be
    // checked for absence.
    if (std::find(args.begin(), args.end(), "--csv") == args.end())
      args.insert(args.end(), {"--csv", "x.csv"});
    const ToolResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r;
    if (!c.error.empty()) {
      EXPECT_EQ(r.err, c.error);
    } else {
      EXPECT_NE(r.err, "");
    }
    EXPECT_EQ(r.out, "");
    // With nofolder/x.csv just the CSV cannot be written, yet the picture must be missing too: one
    // output is not left without the other.
    EXPECT_FALSE(std::filesystem::exists(Path("x.png"))) << r;
    EXPECT_FALSE(std::filesystem::exists(Path("x.csv"))) << r;
  }
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"heatmap", "-o", "x.png"},
           {"heatmap", "--kind", "heat", "-o", "x.png"},
           {"heatmap", "--kind", "unseen", "--cell", "0", "-o", "x.png"},
           {"heatmap", "--kind", "unseen"}}) {
    const ToolResult r = Run(args);
    EXPECT_EQ(r.status, 2) << r;
  }
  // The names listed before the files: a leftover temporary file would show.
  EXPECT_EQ(Names(), (std::vector<std::string>{"obs.dat", "other.dat", "path.dat", "s.sqlite"}));
}

}  // namespace
