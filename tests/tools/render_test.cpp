// render: the scene painted by the editor's own painting, checked pixel by pixel.
#include "tests/support/small_disk.h"
#include "tool_test_support.h"

namespace {

class Render : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // A (id 10) at (20, 70) links to B (11) at (60, 70), which links to C (12) at (60, 100).
    WriteBytes(Path("path.dat"), GraphBytes({{10, 20, 0, 70, {{11, 40}}},
                                             {11, 60, 0, 70, {{12, 30}}},
                                             {12, 60, 0, 100, {}}}));
    WriteBytes(Path("obs.dat"), Hex("01000000 82000000 1e000000 82000000 46000000"));
  }

  // The picture by hand; route draws A, B, C in blue with the labels 0 and 1.
  static Surface Expected(bool route, const char* mode, const char* optimize) {
    Surface s = Blank(160, 120);
    Square(s, 20, 70);
    Square(s, 60, 70);
    Square(s, 60, 100);
    const std::uint32_t line = route ? kBlue : kBlack;
    for (LONG x = 20; x < 60; ++x) Set(s, x, 70, line);
    if (route) DrawTextRun(s, 70, 70, "0", kBlack, &kWhite);
    for (LONG y = 70; y < 100; ++y) Set(s, 60, y, line);
    if (route) DrawTextRun(s, 70, 100, "1", kBlack, &kWhite);
    for (LONG y = 30; y < 70; ++y) Set(s, 130, y, kGreen);
    Texts(s, mode, "", optimize);
    return s;
  }
};

TEST_F(Render, PaintsTheSceneAndTheRouteAsTheEditorDoes) {
  struct Case {
    std::vector<std::string> route;
    Surface expected;
  };
  const Case cases[] = {
      {{}, Expected(false, "adding points", "optimized")},
      {{"--from", "10", "--to", "12"}, Expected(true, "setting start/end", "optimized")},
      {{"--from", "10", "--to", "12", "--no-shorten"},
       Expected(true, "setting start/end", "non optimized")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", "--size", "160x120", "-o", "scene.png"};
    args.insert(args.end(), c.route.begin(), c.route.end());
    const ToolResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_TRUE(SamePixels(ReadPng(Path("scene.png")), c.expected)) << c.route.size();
  }
}

TEST_F(Render, SaysWhatItWroteAndDefaultsToTheEditorsWindow) {
  const ToolResult text =
      Run({"render", "--graph", "path.dat", "--from", "10", "--to", "12", "-o", "big.png"});
  ASSERT_EQ(text.status, 0) << text;
  EXPECT_EQ(text.out, "wrote big.png, 800 x 600, route found (3 steps)\n");
  const Surface big = ReadPng(Path("big.png"));
  EXPECT_EQ(big.width, 800);
  EXPECT_EQ(big.height, 600);
  EXPECT_EQ(big.At(130, 50), kWhite);  // only the graph was named: no obstacle

  const ToolResult json = Run({"render", "--obstacles", "obs.dat", "-o", "o.png", "--json"});
  ASSERT_EQ(json.status, 0) << json;
  EXPECT_EQ(ParseJson(json.out),
            (nlohmann::json{{"image", "o.png"}, {"width", 800}, {"height", 600}}));
  EXPECT_EQ(ReadPng(Path("o.png")).At(130, 50), kGreen);
}

TEST_F(Render, FailuresEndWithStatus1AndNoPicture) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  WriteBytes(Path("short.dat"), Hex("01000000 00000000"));
  const Case cases[] = {
      {{"--from", "10", "--to", "13"}, "quorvane-cli: path.dat has no waypoint with file id 13\n"},
      {{"--obstacles", "obs.dat", "--from", "10", "--to", "10"},
       "quorvane-cli: the scene has no waypoint with file id 10\n"
       "quorvane-cli: the scene has no waypoint with file id 10\n"},
      {{"--graph", "path.dat", "--from", "-1", "--to", "12"},
       "quorvane-cli: path.dat has no waypoint with file id -1\n"},
      {{"--graph", "gone.dat"}, "quorvane-cli: gone.dat is missing\n"},
      {{"--graph", "short.dat"},
       "quorvane-cli: short.dat is damaged: the file ends inside waypoint record 0 (byte 8 of 24 "
       "expected)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", "-o", "x.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult r = Run(args);
    EXPECT_EQ(r.status, 1) << c.error << r;
    EXPECT_EQ(r.err, c.error);
    EXPECT_FALSE(std::filesystem::exists(Path("x.png"))) << c.error;
  }
  const ToolResult unwritable = Run({"render", "-o", "nofolder/x.png"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("nofolder/x.png"), std::string::npos) << unwritable;
}

// A picture that cannot be written whole leaves the old one as it was.
TEST_F(Render, OnAFullDiskKeepsTheOldPicture) {
  MakeFolder("disk");
  SmallDisk disk(Path("disk"), 8 * 1024);
  ASSERT_EQ(disk.Error(), "");
  const std::vector<std::uint8_t> old = Hex("89504e47 0d0a1a0a");
  WriteBytes(Path("disk/x.png"), old);
  // A picture of noisy content would not fit 8 KB; a large plain one still needs more than that
  // once its rows are filtered and compressed: 4000 x 4000 pixels.
  const ToolResult r =
      disk.Full([&] { return Run({"render", "--size", "4000x4000", "-o", "disk/x.png"}); });
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.err, std::string("quorvane-cli: could not save disk/x.png: ") + disk.Reason() + "\n");
  EXPECT_EQ(ReadBytes(Path("disk/x.png")), old);
  EXPECT_EQ(Names("disk"), (std::vector<std::string>{"x.png"}));
}

}  // namespace

// S (1) at (40, 100) and the goal G (2) at (240, 100), a wall between them from (140, 50) to
// (140, 150); C (3) at (140, 40) above its end, T (4) at (240, 210) below. S links to C and T,
// both link to G. The editor's search takes T, nearer the goal (110 against root 13600), so its
// route S T G runs below the wall; the graph optimum S C G above it; the geometric optimum bends
// around the wall's end (140, 50).
class RenderCompare : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    WriteBytes(Path("path.dat"), GraphBytes({{1, 40, 0, 100, {{3, 1}, {4, 1}}},
                                             {2, 240, 0, 100, {}},
                                             {3, 140, 0, 40, {{2, 1}}},
                                             {4, 240, 0, 210, {{2, 1}}}}));
    WriteBytes(Path("obs.dat"), Hex("01000000 8c000000 32000000 8c000000 96000000"));
  }
};

constexpr std::uint32_t kOrange = 0xFF7F00;   // the graph optimum
constexpr std::uint32_t kMagenta = 0xE7298A;  // the geometric optimum

TEST_F(RenderCompare, DrawsBothOptimaUnderTheEditorsRouteWithALegend) {
  const ToolResult r =
      Run({"render", "--from", "1", "--to", "2", "--compare", "--size", "300x240", "-o", "c.png"});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out,
            "wrote c.png, 300 x 308, route found (3 steps), graph optimum (3 steps), geometric "
            "optimum (3 points)\n");
  const Surface c = ReadPng(Path("c.png"));
  ASSERT_EQ(c.width, 300);
  ASSERT_EQ(c.height, 240 + 68);
  // S to C passes (90, 70); S to the wall's end passes (90, 75); S to T passes (140, 155).
  const struct {
    LONG x, y;
    std::uint32_t colour;
    const char* what;
  } pixels[] = {
      {90, 70, kOrange, "the graph optimum"},
      {90, 69, kOrange, "three pixels wide"},
      {90, 71, kOrange, "three pixels wide"},
      {90, 75, kMagenta, "the geometric optimum"},
      {90, 76, kMagenta, "three pixels wide"},
      {140, 155, kBlue, "the editor's route, below the wall"},
      {140, 100, kGreen, "the wall"},
      {10, 240 + 4 + 10, kBlue, "the legend: the editor's route"},
      {10, 240 + 4 + 20 + 10, kOrange, "the legend: the graph optimum"},
      {10, 240 + 4 + 40 + 10, kMagenta, "the legend: the geometric optimum"},
  };
  for (const auto& p : pixels) EXPECT_EQ(c.At(p.x, p.y), p.colour) << p.what;
  // Every pixel the editor's route drawing lights keeps its blue over both optima (all three
  // leave S together).
  const ToolResult plain = Run({"render", "--from", "1", "--to", "2", "--size", "300x240", "-o",
                                "p.png"});
  ASSERT_EQ(plain.status, 0) << plain;
  const Surface p = ReadPng(Path("p.png"));
  int routePixels = 0;
  for (LONG y = 0; y < 240; ++y)
    for (LONG x = 0; x < 300; ++x)
      if (p.At(x, y) == kBlue) {
        EXPECT_EQ(c.At(x, y), kBlue) << x << ", " << y;
        ++routePixels;
      }
  EXPECT_GT(routePixels, 300);

  const nlohmann::json j = ParseJson(
      Run({"render", "--from", "1", "--to", "2", "--compare", "--json", "-o", "j.png"}).out);
  EXPECT_EQ(j["graph_optimum"], (nlohmann::json{{"found", true}, {"steps", 3}}));
  EXPECT_EQ(j["geometric_optimum"], (nlohmann::json{{"found", true}, {"points", 3}}));
  EXPECT_EQ(j["height"], 668);
}

TEST_F(RenderCompare, NeedsBothEnds) {
  const ToolResult r = Run({"render", "--compare", "-o", "c.png"});
  EXPECT_EQ(r.status, 2) << r;
  EXPECT_FALSE(std::filesystem::exists(Path("c.png")));
}
