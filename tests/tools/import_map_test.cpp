// import-map, run as the tool: the files are those of the same clicks replayed through the
// editor itself, byte for byte; malformed maps and bad options are refused with nothing written.

#include "lab/grid/map_scene.h"
#include "tool_test_support.h"

namespace {

using ImportMap = ToolTest;

// @ and T both block: the @ shape on the left and the T shape with its @ at the foot are the two
// regions counted below. The dots, G and S are open.
constexpr char kMap[] =
    "type octile\nheight 6\nwidth 10\nmap\n"
    "..........\n"
    ".@@...T...\n"
    ".@....T...\n"
    ".@@@..TTT.\n"
    "......@...\n"
    "G........S\n";

// The replay script of a user drawing the map's scene: obstacle mode, two clicks per border
// segment, point mode, one click per waypoint, then W.
std::string ClickScript(const std::string& map, std::int32_t cell, const WaypointRule& rule) {
  std::string error;
  // Precondition: the map parses, since the result is dereferenced at once.
  const GridMap grid = *ParseGridMap(map, error);
  const MapScenePlan plan = PlanMapScene(grid, cell, rule);
  // The extra pixel makes room for clicks on the far edges: 10 x 6 cells of 8 reach x = 80 and y =
  // 48, which lie inside a window of 81 x 49 but outside one of 80 x 48.
  std::string script = "size " + std::to_string(grid.width * cell + 1) + " " +
                       std::to_string(grid.height * cell + 1) + "\nkey O\n";
  const auto click = [&](const MapClick& c) {
    script += "left " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
  };
  // The clicks keep the plan's order, from before to, because the files are compared byte for byte
  // and another drawing order could change them.
  for (const MapSegment& s : plan.obstacles) {
    click(s.from);
    click(s.to);
  }
  script += "key P\n";
  for (const MapClick& c : plan.waypoints) click(c);
  return script + "key W\n";
}

TEST_F(ImportMap, TheFilesOfTheEditorsOwnClicks) {
  WriteText(Path("small.map"), kMap);
  // The options and the plan's arguments stand side by side and must agree. The first row states
  // the defaults, cells of 8 and a default WaypointRule; the last shows that an absent --cell
  // still means 8 when a rule is given.
  const struct {
    std::vector<std::string> options;
    std::int32_t cell;
    WaypointRule rule;
  } cases[] = {
      {{}, 8, {}},
      {{"--cell", "4", "--waypoints", "grid:2"}, 4, {WaypointRule::Kind::grid, 2}},
      {{"--waypoints", "grid:1", "--cell", "16"}, 16, {WaypointRule::Kind::grid, 1}},
      {{"--waypoints", "none"}, 8, {WaypointRule::Kind::none, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WaypointRuleText(c.rule) + " in cells of " + std::to_string(c.cell));
    // Both folders start empty, or files left by the case before could make the comparison pass.
    std::filesystem::remove_all(folder / "imported");
    std::filesystem::remove_all(folder / "clicked");
    MakeFolder("imported");
    MakeFolder("clicked");
    std::vector<std::string> args = {"import-map", "small.map", "--in", "imported"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult imported = Run(args);
    ASSERT_EQ(imported.status, 0) << imported;
    WriteText(Path("clicks.txt"), ClickScript(kMap, c.cell, c.rule));
    const ToolResult replayed = Run({"replay", "clicks.txt", "--in", "clicked"});
    ASSERT_EQ(replayed.status, 0) << replayed;
    for (const char* file : {"path.dat", "obs.dat"})
      EXPECT_EQ(ReadBytes(Path(std::string("imported/") + file)),
                ReadBytes(Path(std::string("clicked/") + file)))
          << file;
  }
}

TEST_F(ImportMap, SaysWhatItWrote) {
  WriteText(Path("small.map"), kMap);
  const ToolResult text = Run({"import-map", "small.map"});
  ASSERT_EQ(text.status, 0) << text;
  // The two blocked regions have six convex corners each; the borders are ten horizontal and
  // ten vertical segments.
  EXPECT_EQ(text.out.rfind("wrote path.dat (12 waypoints, ", 0), 0u) << text.out;
  // Between the opening checked above and this part stands text that the test leaves open, so the
  // line is matched in two pieces.
  EXPECT_NE(text.out.find("and obs.dat (20 obstacles) from small.map (10x6 cells of 8 pixels, "
                          "waypoints by corners)\n"),
            std::string::npos)
      << text.out;
  // info reads path.dat and obs.dat back, so the counts are confirmed from the files and not just
  // from the message.
  const ToolResult info = Run({"info", "--json"});
  ASSERT_EQ(info.status, 0) << info;
  EXPECT_EQ(ParseJson(info.out)["graph"]["waypoints"], 12);
  EXPECT_EQ(ParseJson(info.out)["obstacles"]["obstacles"], 20);
  MakeFolder("g");
  const ToolResult json = Run({"import-map", "small.map", "--waypoints", "grid:3", "--in", "g", "--json"});
  ASSERT_EQ(json.status, 0) << json;
  const nlohmann::json j = ParseJson(json.out);
  EXPECT_EQ(j["map"]["width"], 10);
  EXPECT_EQ(j["map"]["height"], 6);
  EXPECT_EQ(j["map"]["cell"], 8);
  EXPECT_EQ(j["rule"], "grid:3");
  EXPECT_EQ(j["graph"]["waypoints"], 6);  // cells (0, 0) to (9, 3) in steps of 3, less (3, 3), (6, 3)
  EXPECT_EQ(j["obstacles"]["obstacles"], 20);
}

TEST_F(ImportMap, MalformedMapsAndBadOptionsWriteNothing) {
  const struct {
    const char* text;
    const char* error;
  } maps[] = {
      {"type octile\nheight 2\nwidth 3\nmap\n...\n", "bad.map: line 6: the file ends after 1 of the 2 rows"},
      {"type octagon\nheight 1\nwidth 1\nmap\n.\n", "bad.map: line 1: expected \"type octile\""},
      {"type octile\nheight 2\nwidth 3\nmap\n...\n.@\n", "bad.map: line 6: row 1 has 2 cells, not 3"},
      {"type octile\nheight 1\nwidth 5000\nmap\n.\n", "bad.map: line 3: width 5000 is not from 1 to 4096"},
  };
  for (const auto& m : maps) {
    WriteText(Path("bad.map"), m.text);
    const ToolResult r = Run({"import-map", "bad.map"});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_NE(r.err.find(std::string("quorvane-cli: ") + m.error), std::string::npos) << r;
  }
  const ToolResult missing = Run({"import-map", "none.map"});
  EXPECT_EQ(missing.status, 1) << missing;
  EXPECT_NE(missing.err.find("none.map: no such file"), std::string::npos) << missing;

  WriteText(Path("small.map"), kMap);
  // small.map is valid, so the options are what is refused, with status 2 in place of the 1 for a
  // bad map. The cell sizes used above, 4, 8 and 16, pass.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--cell", "7"}, {"--cell", "0"}, {"--cell", "66"},
        {"--waypoints", "grid:0"}, {"--waypoints", "edges"}, {"--waypoints", ""}}) {
    std::vector<std::string> all = {"import-map", "small.map"};
    all.insert(all.end(), args.begin(), args.end());
    const ToolResult r = Run(all);
    EXPECT_EQ(r.status, 2) << r;
  }
  // Too many waypoints for the rule are refused before any click: 101 x 100 cells by grid:1.
  std::string wide = "type octile\nheight 100\nwidth 101\nmap\n";
  for (int y = 0; y < 100; ++y) wide += std::string(101, '.') + "\n";
  WriteText(Path("wide.map"), wide);
  // Status 1, as the option itself is valid and it is the map's size that makes the rule give 101
  // x 100 = 10100.
  const ToolResult tooMany = Run({"import-map", "wide.map", "--waypoints", "grid:1"});
  EXPECT_EQ(tooMany.status, 1) << tooMany;
  EXPECT_NE(tooMany.err.find("wide.map: the rule grid:1 gives 10100 waypoints; at most 10000 are placed"),
            std::string::npos)
      << tooMany;
  // Removed so that the final list holds the two maps alone; a path.dat or obs.dat left by one of
  // the refused runs would show there.
  std::filesystem::remove(Path("wide.map"));
  const ToolResult noFolder = Run({"import-map", "small.map", "--in", "nowhere"});
  EXPECT_EQ(noFolder.status, 1) << noFolder;
  EXPECT_EQ(Names(), (std::vector<std::string>{"bad.map", "small.map"}));
}

}  // namespace
