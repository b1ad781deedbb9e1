// replay: the editor itself run over a script, its files and pixels checked by hand.
#include "tool_test_support.h"
#include "tools/replay_script.h"

namespace {

using Replay = ToolTest;

// The editor's picture of two linked waypoints at (30, 80) and (50, 80), in a 160 x 120 client
// area, and with the obstacle (130, 30)-(130, 70) when obstacle is set.
Surface TwoWaypoints(bool obstacle) {
  Surface s = Blank(160, 120);
  Square(s, 30, 80);
  Square(s, 50, 80);
  for (LONG x = 30; x <= 50; ++x) Set(s, x, 80, kBlack);  // each link leaves out its end
  if (obstacle) {
    for (LONG y = 30; y < 70; ++y) Set(s, 130, y, kGreen);
  }
  Texts(s, obstacle ? "adding obstacles" : "adding points", "", "optimized");
  return s;
}

TEST_F(Replay, AShortScriptGivesExactFilesAndPixels) {
  MakeFolder("scene");
  WriteText(Path("script.txt"),
            "# two waypoints, then an obstacle\n"
            "size 160 120\n"
            "\n"
            "left 30 80\n"
            "left 50 80\n"
            "png middle.png   # before the obstacle\n"
            "key O\n"
            "left 130 30\n"
            "left 130 70\n"
            "key W\n");
  const ToolResult r = Run({"replay", "script.txt", "--in", "scene", "--png", "end.png", "--json"});
  ASSERT_EQ(r.status, 0) << r;
  const nlohmann::json j = ParseJson(r.out);
  EXPECT_EQ(j["status"], 0);
  EXPECT_EQ(j["images"], (std::vector<std::string>{Path("middle.png"), Path("end.png")}));

  // Waypoint 0 at (30, 0, 80) and 1 at (50, 0, 80), each linked to the other at cost 20.
  EXPECT_EQ(ReadBytes(Path("scene/path.dat")),
            Hex("02000000"
                "00000000 0000f041 00000000 0000a042 01000000 01000000 0000a041"
                "01000000 00004842 00000000 0000a042 01000000 00000000 0000a041"));
  EXPECT_EQ(ReadBytes(Path("scene/obs.dat")), Hex("01000000 82000000 1e000000 82000000 46000000"));
  EXPECT_TRUE(SamePixels(ReadPng(Path("middle.png")), TwoWaypoints(false)));
  EXPECT_TRUE(SamePixels(ReadPng(Path("end.png")), TwoWaypoints(true)));
  EXPECT_EQ(Names(), (std::vector<std::string>{"end.png", "middle.png", "scene", "script.txt"}));
}

TEST_F(Replay, LoadAndSaveWorkInTheGivenFolder) {
  MakeFolder("scene");
  // Ids 7 and 9; loading renumbers them from 0, so saving writes 0 and 1.
  WriteBytes(Path("scene/path.dat"),
             Hex("02000000"
                 "07000000 0000c842 00000000 00004842 01000000 09000000 0000c842"
                 "09000000 00004843 00000000 00004842 01000000 07000000 0000c842"));
  WriteText(Path("script.txt"), "key E\nkey W\n");
  const ToolResult r = Run({"replay", "script.txt", "--in", "scene"});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadBytes(Path("scene/path.dat")),
            Hex("02000000"
                "00000000 0000c842 00000000 00004842 01000000 01000000 0000c842"
                "01000000 00004843 00000000 00004842 01000000 00000000 0000c842"));
  EXPECT_EQ(ReadBytes(Path("scene/obs.dat")), Hex("00000000"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"scene", "script.txt"}));
}

TEST_F(Replay, AHeldKeyStaysDownUntilReleased) {
  // While O is held, the key-down of V performs O again (O is polled first), back to point
  // mode; so the click adds a waypoint. Pressed and let go at once, O and V would leave obstacle
  // mode on and the click would begin an obstacle.
  WriteText(Path("script.txt"), "hold O\nkey V\nrelease O\nleft 50 60\nkey W\n");
  const ToolResult r = Run({"replay", "script.txt"});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(ReadBytes(Path("path.dat")),
            Hex("01000000 00000000 00004842 00000000 00007042 00000000"));
  EXPECT_EQ(ReadBytes(Path("obs.dat")), Hex("00000000"));
}

TEST_F(Replay, AMalformedLineIsNamedAndNothingRuns) {
  struct Case {
    std::string lines;  // after "png first.png" and "key W"
    std::string error;
  };
  const Case cases[] = {
      {"jump 1 2",
       "line 3: unknown command \"jump\" (expected key, hold, release, left, right, size or png)"},
      {"key X", "line 3: key takes one of the letters O, P, S, V, W, E"},
      {"key O P", "line 3: key takes one of the letters O, P, S, V, W, E"},
      {"hold", "line 3: hold takes one of the letters O, P, S, V, W, E"},
      {"left 5", "line 3: left takes two whole numbers, X and Y"},
      {"right 1.5 2", "line 3: right takes two whole numbers, X and Y"},
      {"left -1 5", "line 3: (-1, 5) is outside the 800 x 600 client area"},
      {"left 0 600", "line 3: (0, 600) is outside the 800 x 600 client area"},
      {"size 100 100", "line 3: size must come before the first key or click"},
      {"png", "line 3: png takes a file name"},
      {"key O\n\n# fine so far\nleft 10 10 10", "line 6: left takes two whole numbers, X and Y"},
      // A file of another kind, one long word: its start is quoted, not the whole of it.
      {std::string(5000, 'A'), "line 3: unknown command \"" + std::string(60, 'A') +
                                   "...\" (5000 characters) (expected key, hold, release, left, "
                                   "right, size or png)"},
  };
  for (const Case& c : cases) {
    WriteText(Path("script.txt"), "png first.png\nkey W\n" + c.lines + "\n");
    const ToolResult r = Run({"replay", "script.txt"});
    EXPECT_EQ(r.status, 1) << c.lines << "\n" << r;
    EXPECT_EQ(r.err, "quorvane-cli: script.txt: " + c.error + "\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"script.txt"})) << c.lines;
  }
}

TEST(ReplayScriptText, SizeRules) {
  struct Case {
    std::string script;
    std::string error;  // empty: runs
  };
  const Case cases[] = {
      {"size 100 50\nleft 99 49\n", ""},
      {"size 100 50\nleft 100 10\n", "line 2: (100, 10) is outside the 100 x 50 client area"},
      {"size 0 5\n", "line 1: size 0 5: each side must be 1 to 4096"},
      {"size 4097 5\n", "line 1: size 4097 5: each side must be 1 to 4096"},
      {"size 10 10\nsize 20 20\n", "line 2: size is given twice"},
      {"size 10\n", "line 1: size takes two whole numbers, W and H"},
  };
  for (const Case& c : cases) {
    ReplayScript script;
    std::string error;
    const bool parsed = ParseReplayScript(c.script, "/base", script, error);
    EXPECT_EQ(parsed, c.error.empty()) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

TEST(ReplayScriptText, CommentsLineEndsCaseAndNames) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(
      ParseReplayScript("  # only a comment\r\n"
                        "key o\r\n"
                        "\thold   w  # held\n"
                        "release W\n"
                        "right 0 599\n"
                        "png  my picture.png \n"
                        "png /abs/one.png\n"
                        "left 799 0",  // no line end at the end
                        "/base", script, error))
      << error;
  EXPECT_EQ(script.width, 800);
  EXPECT_EQ(script.height, 600);
  using K = ReplayStep::Kind;
  ASSERT_EQ(script.steps.size(), 7u);
  const K kinds[] = {K::key, K::hold, K::release, K::right, K::png, K::png, K::left};
  const int lines[] = {2, 3, 4, 5, 6, 7, 8};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(script.steps[i].kind, kinds[i]) << i;
    EXPECT_EQ(script.steps[i].line, lines[i]) << i;
  }
  EXPECT_EQ(script.steps[0].key, 'O');
  EXPECT_EQ(script.steps[1].key, 'W');
  EXPECT_EQ(script.steps[3].y, 599);
  EXPECT_EQ(script.steps[4].image, "/base/my picture.png");
  EXPECT_EQ(script.steps[5].image, "/abs/one.png");
  EXPECT_EQ(script.steps[6].x, 799);
}

TEST_F(Replay, MissingInputsAndFailedImages) {
  const ToolResult noScript = Run({"replay", "nothere.txt"});
  EXPECT_EQ(noScript.status, 1);
  EXPECT_EQ(noScript.err, "quorvane-cli: nothere.txt is missing\n");

  WriteText(Path("script.txt"), "png first.png\nkey W\n");
  const ToolResult noFolder = Run({"replay", "script.txt", "--in", "nofolder"});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_EQ(noFolder.err, "quorvane-cli: nofolder: no such folder\n");
  const ToolResult fileAsFolder = Run({"replay", "script.txt", "--in", "script.txt"});
  EXPECT_EQ(fileAsFolder.status, 1);
  EXPECT_EQ(fileAsFolder.err, "quorvane-cli: script.txt is not a folder\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"script.txt"}));

  // An image that cannot be written fails the run, which still goes to its end.
  WriteText(Path("script.txt"), "png nofolder/first.png\nkey W\n");
  const ToolResult badImage = Run({"replay", "script.txt"});
  EXPECT_EQ(badImage.status, 1) << badImage;
  EXPECT_NE(badImage.err.find("nofolder/first.png"), std::string::npos) << badImage;
  EXPECT_EQ(ReadBytes(Path("path.dat")), Hex("00000000"));
}

}  // namespace
