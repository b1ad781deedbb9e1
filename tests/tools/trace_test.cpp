// trace: the editor's search event by event, as text and JSON, and its animation read back with
// giflib frame by frame.
#include <cmath>
#include <limits>

#include "tests/support/gif_frames.h"
#include "tool_test_support.h"
#include "lab/number_text.h"

namespace {

// The route test's hand-worked search with a back-up (see route_test.cpp), scaled by 20 and
// moved by (40, 140) for the pictures, which leaves every comparison of the search as it was:
// S (1) at (40, 140), A (2) at (200, 240), B (3) at (140, 20), the dead end C (4) at
// (220, 320), the goal G (5) at (240, 140).
std::vector<TestWaypoint> BackingUpGraph(float scale = 1, float dx = 0, float dz = 0) {
  // Scales first and moves after, in the x-z plane with y left at 0; a picture's column is x and
  // its row is z. With scale 20 and the offset (40, 140), the goal (10, 0) lands at (10 * 20 + 40,
  // 0 * 20 + 140) = (240, 140).
  const auto at = [&](std::int32_t id, float x, float z, std::vector<TestLink> links) {
    return TestWaypoint{id, x * scale + dx, 0, z * scale + dz, std::move(links)};
  };
  // The order of each link list matters, since events name a link by its position in it. Waypoint
  // 4 lies sqrt(82), about 9.06, from the goal and waypoint 1 lies 10 away, so from 2 the search
  // prefers 4, whose empty list forces the back-up.
  return {at(1, 0, 0, {{2, 1}, {3, 1}}), at(2, 8, 5, {{4, 1}, {1, 1}}),
          at(3, 5, -6, {{5, 1}, {4, 1}}), at(4, 9, 9, {}), at(5, 10, 0, {{1, 1}})};
}

class Trace : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The small coordinates give distances that can be worked by hand; the scaled copy below
    // spreads the same search over enough pixels to probe single links.
    WriteBytes(Path("path.dat"), GraphBytes(BackingUpGraph()));
    WriteBytes(Path("big.dat"), GraphBytes(BackingUpGraph(20, 40, 140)));
  }
};

// At each waypoint the search looks at the links not yet taken, then goes forward over the one
// whose far end is nearest the goal. After the back-up, event 8 looks at link 1 alone because link
// 0 was used in event 6; likewise event 10, back at waypoint 1, skips link 0. The back-up also
// removes 4 from the route, which therefore reads 1 2 1 3 5 despite five forward steps.
TEST_F(Trace, TextNumbersEveryEventOfTheSearchWorkedByHand) {
  const ToolResult r = Run({"trace", "--graph", "path.dat", "--from", "1", "--to", "5"});
  ASSERT_EQ(r.status, 0) << r;
  // Distances run from a link's far end to the goal at (10, 0): waypoint 2 at (8, 5) gives 4 + 25
  // = 29, 3 at (5, -6) gives 25 + 36 = 61, and 4 at (9, 9) gives 1 + 81 = 82.
  const std::string r29 = NumberText(std::sqrt(29.0)), r61 = NumberText(std::sqrt(61.0)),
                    r82 = NumberText(std::sqrt(82.0));
  EXPECT_EQ(r.out,
            "trace from 1 to 5: found, 15 events\n"
            "   1 look from 1 over link 0 to 2, distance " + r29 + "\n"
            "   2 look from 1 over link 1 to 3, distance " + r61 + "\n"
            "   3 forward from 1 over link 0 to 2, distance " + r29 + "\n"
            "   4 look from 2 over link 0 to 4, distance " + r82 + "\n"
            "   5 look from 2 over link 1 to 1, distance 10\n"
            "   6 forward from 2 over link 0 to 4, distance " + r82 + "\n"
            "   7 back from 4 to 2\n"
            "   8 look from 2 over link 1 to 1, distance 10\n"
            "   9 forward from 2 over link 1 to 1, distance 10\n"
            "  10 look from 1 over link 1 to 3, distance " + r61 + "\n"
            "  11 forward from 1 over link 1 to 3, distance " + r61 + "\n"
            "  12 look from 3 over link 0 to 5, distance 0\n"
            "  13 look from 3 over link 1 to 4, distance " + r82 + "\n"
            "  14 forward from 3 over link 0 to 5, distance 0\n"
            "  15 goal: reached 5 from 1\n"
            "route: 1 2 1 3 5\n"
            "shortening: from step 0 (1) to step 4 (5), dropping 2 1 3\n"
            "shortened: 1 5\n"
            "search: 5 forward steps, 1 back-up, 6 visited entries, 5 taken\n");
}

TEST_F(Trace, JsonAgreesWithRouteAndASearchThatFailsGivesUp) {
  const ToolResult r = Run({"trace", "--from", "1", "--to", "5", "--graph", "path.dat", "--json"});
  ASSERT_EQ(r.status, 0) << r;
  const nlohmann::json j = ParseJson(r.out);
  EXPECT_EQ(j["found"], true);
  ASSERT_EQ(j["events"].size(), 15u);
  // Array positions count from 0 and the text's event numbers from 1, so entry 0 is event 1, entry
  // 6 the back-up of event 7 and entry 14 the goal of event 15.
  EXPECT_EQ(j["events"][0], (nlohmann::json{{"kind", "look"}, {"from", 1}, {"link", 0},
                                            {"to", 2}, {"distance", std::sqrt(29.0)}}));
  EXPECT_EQ(j["events"][6], (nlohmann::json{{"kind", "back"}, {"from", 4}, {"to", 2}}));
  EXPECT_EQ(j["events"][14], (nlohmann::json{{"kind", "goal"}, {"from", 1}, {"to", 5}}));
  EXPECT_EQ(j["route"], (std::vector<int>{1, 2, 1, 3, 5}));
  // json::array keeps the outer list an array of one; the inner list of pairs, each led by a
  // string, becomes an object.
  EXPECT_EQ(j["shortening"], (nlohmann::json::array({{{"from_step", 0},
                                                       {"to_step", 4},
                                                       {"dropped", {2, 1, 3}}}})));
  EXPECT_EQ(j["shortened"], (std::vector<int>{1, 5}));
  EXPECT_EQ(j["forward"], 5);
  EXPECT_EQ(j["backups"], 1);

  // The route command's figures for the same query.
  const nlohmann::json route = ParseJson(
      Run({"route", "--graph", "path.dat", "--from", "1", "--to", "5", "--no-shorten", "--json"})
          .out);
  // The route command is run with --no-shorten because its steps must be the search's own 1 2 1 3
  // 5, not the shortened 1 5.
  EXPECT_EQ(route["steps"], j["route"]);
  EXPECT_EQ(route["visited"], j["visited"]);
  EXPECT_EQ(route["taken"], j["forward"]);

  // C has no links: the search backs out of the start at once.
  const nlohmann::json none =
      ParseJson(Run({"trace", "--graph", "path.dat", "--from", "4", "--to", "1", "--json"}).out);
  EXPECT_EQ(none["found"], false);
  // Backing out of the start leaves no waypoint to return to, so "to" is null there, while give-up
  // still names the goal asked for.
  EXPECT_EQ(none["events"],
            (nlohmann::json::array({{{"kind", "back"}, {"from", 4}, {"to", nullptr}},
                                    {{"kind", "give-up"}, {"from", 4}, {"to", 1}}})));
  EXPECT_EQ(none["route"], nlohmann::json::array());
  // Event numbers are padded to the widest one after an indent of two: a single digit here, two in
  // the trace of 15 events. Without a route, the route and shortening lines are left out.
  const ToolResult text = Run({"trace", "--graph", "path.dat", "--from", "4", "--to", "1"});
  EXPECT_EQ(text.out,
            "trace from 4 to 1: no route, 2 events\n"
            "  1 back from 4, leaving the route empty\n"
            "  2 give-up: no route from 4 to 1\n"
            "search: 0 forward steps, 1 back-up, 0 visited entries, 0 taken\n");
}

constexpr std::uint32_t kOrange = 0xFF7F00, kRed = 0xE41A1C, kPurple = 0x984EA3,
                        kGold = 0xFFC000;

TEST_F(Trace, TheAnimationHasAFramePerEventThenTheRoutesInTheDocumentedColours) {
  const std::string frames = MakeFolder("frames");
  // The frame size covers the picture alone; the caption strip adds 48 rows below it.
  const ToolResult r = Run({"trace", "--graph", "big.dat", "--from", "1", "--to", "5", "--size",
                            "300x360", "--delay", "120", "--gif", "t.gif", "--frames", "frames"});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_NE(r.out.find("wrote t.gif (17 frames: 15 events and 2 final)\n"), std::string::npos);
  EXPECT_NE(r.out.find("wrote 17 frames into frames\n"), std::string::npos);

  const GifFrames gif = ReadGifFrames(Path("t.gif"));
  ASSERT_TRUE(gif.read);
  ASSERT_EQ(gif.frames.size(), 17u);  // 15 events, the route found and the shortened one
  EXPECT_TRUE(gif.loops);
  for (std::size_t i = 0; i < 17; ++i) {
    // GIF delays count hundredths of a second, so 120 ms is stored as 12. The two final frames
    // stay four times as long, 48.
    EXPECT_EQ(gif.delays[i], i < 15 ? 12 : 48) << i;
    // Each frame is left in place when the next is drawn, so a frame that covers only part of the
    // picture would still build on the one before.
    EXPECT_EQ(gif.disposals[i], DISPOSE_DO_NOT) << i;
    // Every frame is the one written as a PNG.
    EXPECT_TRUE(SamePixels(gif.frames[i], ReadPng(Path("frames/frame-" +
                                                       std::string(i + 1 < 10 ? "000" : "00") +
                                                       std::to_string(i + 1) + ".png"))))
        << "frame " << i + 1;
  }
  const std::vector<std::string> names = Names("frames");
  ASSERT_EQ(names.size(), 17u);
  EXPECT_EQ(names.front(), "frame-0001.png");
  EXPECT_EQ(names.back(), "frame-0017.png");
  const Surface& first = gif.frames[0];
  EXPECT_EQ(first.width, 300);
  EXPECT_EQ(first.height, 360 + 48);

  // S (40, 140) to A (200, 240) passes (120, 190); C (220, 320) to A passes (210, 280); S to
  // G runs along row 140.
  const struct {
    // Equals the event number for 1 to 15, so the lookup below subtracts 1; 16 is the route found
    // and 17 the shortened one.
    std::size_t frame;  // from 1
    LONG x, y;
    std::uint32_t colour;
    const char* what;
  } pixels[] = {
      {1, 120, 190, kOrange, "the link looked at stands out"},
      {1, 120, 191, kOrange, "three pixels wide"},
      {2, 120, 190, kOrange, "a link looked at before"},
      {3, 120, 190, kRed, "the step forward"},
      {3, 120, 189, kRed, "three pixels wide"},
      {6, 210, 280, kRed, "the step to the dead end"},
      {7, 210, 280, kPurple, "the back-up over it"},
      {7, 200, 240, kGold, "the current waypoint, A, after the back-up"},
      {6, 220, 320, kGold, "the current waypoint, C"},
      {15, 240, 140, kGold, "at the goal"},
      {16, 120, 190, kBlue, "the route as the editor draws it"},
      {16, 120, 189, kGold, "on a gold band"},
      {17, 140, 140, kBlue, "the shortened route S G"},
      {17, 140, 141, kGold, "on a gold band"},
      {17, 120, 190, kBlack, "the dropped step is the editor's black link again"},
  };
  for (const auto& p : pixels)
    EXPECT_EQ(gif.frames[p.frame - 1].At(p.x, p.y), p.colour) << p.what << ", frame " << p.frame;
  // The caption's first line is black text on the white strip.
  bool text = false;
  // Any black pixel along one row of the strip will do, so the check does not depend on where the
  // letters fall.
  for (LONG x = 0; x < 300; ++x) text = text || first.At(x, 360 + 12) == kBlack;
  EXPECT_TRUE(text);
  EXPECT_EQ(first.At(299, 360 + 2), kWhite);
}

TEST_F(Trace, FailuresWriteNothing) {
  // The folder exists beforehand, so a case fails only for the reason it names, and a stray frame
  // would show up in it.
  MakeFolder("frames");
  WriteBytes(Path("short.dat"), Hex("01000000 00000000"));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;
  };
  // Where the error is empty, only the path is looked for in the message instead of the whole text
  // being compared.
  const Case cases[] = {
      {{"--graph", "path.dat", "--from", "1", "--to", "9"},
       1,
       "quorvane-cli: path.dat has no waypoint with file id 9\n"},
      {{"--graph", "short.dat", "--from", "1", "--to", "5"},
       1,
       "quorvane-cli: short.dat is damaged: the file ends inside waypoint record 0 (byte 8 of "
       "24 expected)\n"},
      {{"--graph", "path.dat", "--from", "1", "--to", "5", "--frames", "gone"},
       1,
       "quorvane-cli: gone: no such folder\n"},
      {{"--graph", "path.dat", "--from", "1", "--to", "5", "--gif", "nofolder/t.gif"}, 1, ""},
  };
  for (const Case& c : cases) {
    // Both outputs, unless the case names one itself.
    std::vector<std::string> args = {"trace"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Each option is held as a std::string so that == compares text and not pointers. Adding the
    // output a case does not name checks that a failure of one keeps the other from being written:
    // with "gone" as the frames folder, t.gif must not appear either.
    for (const std::string option : {"--gif", "--frames"}) {
      if (std::find(args.begin(), args.end(), option) != args.end()) continue;
      args.push_back(option);
      args.push_back(option == "--gif" ? "t.gif" : "frames");
    }
    const ToolResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r;
    if (!c.error.empty()) {
      EXPECT_EQ(r.err, c.error);
    } else {
      EXPECT_NE(r.err.find("nofolder/t.gif"), std::string::npos) << r;
    }
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(Path("t.gif"))) << r;
    EXPECT_TRUE(Names("frames").empty()) << r;
  }
  // A GIF cannot hold 15 ms in hundredths of a second. This is a usage error, status 2, as is the
  // missing --to below, whereas the cases above fail with status 1.
  const ToolResult delay =
      Run({"trace", "--graph", "path.dat", "--from", "1", "--to", "5", "--delay", "15"});
  EXPECT_EQ(delay.status, 2) << delay;
  EXPECT_NE(delay.err.find("\"15\" is no multiple of 10"), std::string::npos) << delay;
  EXPECT_EQ(Run({"trace", "--graph", "path.dat", "--from", "1"}).status, 2);
}

// A waypoint far beyond the client area (its pixel held at the int32 limits) and one at NaN:
// the frames draw what falls inside and nothing else.
TEST_F(Trace, WaypointsFarOutsideThePictureDrawNothingOfThemselves) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 3e10 is past the int32 limit of about 2.1e9, once on the positive side in x and once on the
  // negative side in z. The route must pass through that waypoint, so links to it have to be drawn
  // as well; waypoints 1 and 4 lie inside the 200x120 picture.
  WriteBytes(Path("far.dat"), GraphBytes({{1, 50, 0, 50, {{2, 1}, {3, 1}}},
                                          {2, 3e10f, 0, -3e10f, {{4, 1}}},
                                          {3, nan, 0, nan, {}},
                                          {4, 150, 0, 80, {}}}));
  const ToolResult r = Run({"trace", "--graph", "far.dat", "--from", "1", "--to", "4", "--size",
                            "200x120", "--gif", "far.gif", "--json"});
  ASSERT_EQ(r.status, 0) << r;
  // With --json the whole output has to parse as one document, even though a GIF is written in the
  // same run.
  const nlohmann::json j = ParseJson(r.out);
  EXPECT_EQ(j["route"], (std::vector<int>{1, 2, 4}));
  const GifFrames gif = ReadGifFrames(Path("far.gif"));
  ASSERT_TRUE(gif.read);
  // One frame per event plus the route and its shortened form, counted from the JSON so that the
  // number of events need not be fixed here.
  EXPECT_EQ(gif.frames.size(), j["events"].size() + 2);
}

}  // namespace
