// The trace's frames: an event's frame drawn alone is the frame the whole run draws, pixel for
// pixel; the palette holds every colour of every frame; and a frame worked out by hand.

#include "pictures/trace_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "lab/trace/search_trace.h"
#include "pictures/overlay_colour.h"
#include "platform/system_font.h"
#include "tests/lab/lab_test_scene.h"
#include "tests/pictures/picture_test_support.h"

namespace {

namespace colour = overlay_colour;

// Paintings with something of their own to keep: a few black pixels in each, a blue one where
// only the route's paintings have it.
TracePaintings Paintings(LONG width, LONG height) {
  TracePaintings p{Filled(width, height, colour::kWhite), {}, {}};
  for (LONG x = 0; x < width; x += 7) Put(p.plain, x, (x * 3) % height, colour::kBlack);
  p.greedy = p.plain;
  p.shortened = p.plain;
  Put(p.greedy, width / 2, height - 2, colour::kEditorRoute);
  Put(p.shortened, width / 2 + 1, height - 2, colour::kEditorRoute);
  return p;
}

// Every frame of the whole run against each event's frame drawn alone, and the palette.
void CheckFrames(const LabScene& scene, std::size_t start, std::size_t goal, LONG width,
                 LONG height) {
  const SearchTrace trace = TraceSearch(scene, start, goal);
  const TracePaintings paintings = Paintings(width, height);
  TraceFrames frames(scene, trace, paintings);
  std::vector<std::uint32_t> palette = frames.Palette();
  const std::set<std::uint32_t> colours(palette.begin(), palette.end());
  ASSERT_EQ(colours.size(), palette.size());
  EXPECT_EQ(palette.front(), colour::kWhite);
  std::size_t k = 0, finals = 0;
  ASSERT_TRUE(frames.Draw([&](const Surface& frame, bool final) {
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height + kTraceCaptionRows);
    for (std::uint32_t p : frame.pixels)
      if (!colours.count(p)) {
        ADD_FAILURE() << "frame " << k << ": colour " << std::hex << p << " not in the palette";
        return false;
      }
    if (final) {
      ++finals;
      return true;
    }
    EXPECT_EQ(finals, 0u) << "an event's frame after a final one";
    Surface alone = WithStrip(paintings.plain, kTraceCaptionRows);
    DrawTraceFrame(alone, scene, trace, k);
    EXPECT_TRUE(alone.pixels == frame.pixels) << "event " << k;
    ++k;
    return true;
  }));
  EXPECT_EQ(k, trace.events.size());
  EXPECT_EQ(finals, trace.routes.greedy.found ? 2u : 0u);
  EXPECT_EQ(frames.Count(), k + finals);
}

// S (record 0) sees A (1) and B (2); A sees the dead end C (3) and S; B sees the goal G (4)
// and C; G links back to S: a search with a back-up and a shortcut. Spread over 160 x 120.
std::vector<WaypointRecord> BackingUpRecords() {
  return {Record(1, 10, 10, {2, 3}), Record(2, 90, 60, {4, 1}), Record(3, 60, 110, {5, 4}),
          Record(4, 150, 100, {}), Record(5, 120, 10, {1})};
}

TEST(TraceFrames, AnEventsFrameAloneIsTheFrameOfTheWholeRun) {
  const LabScene backingUp(BackingUpRecords(), {});
  CheckFrames(backingUp, 0, 4, 160, 120);  // found, with a back-up
  CheckFrames(backingUp, 3, 0, 160, 120);  // gives up at once
  CheckFrames(backingUp, 2, 2, 160, 120);  // the start is the goal
  CheckFrames(backingUp, 0, 4, 60, 40);    // links and names beyond the client area
  // Obstacles drawn across the links, and a route that backs up a lot.
  const TestSceneRecords r = MakeSceneRecords(SceneKind::Dense, 20, 20, 2, false);
  const LabScene dense(r.waypoints, r.obstacles);
  for (const auto& [from, to] : {std::pair{0, 19}, std::pair{5, 11}, std::pair{17, 3}})
    CheckFrames(dense, from, to, 400, 300);
}

// S (id 1) at (20, 40) links to G (id 2) at (60, 40): look, forward, goal, then the two route
// frames. Client area 100 x 80, the caption strip below it.
TEST(TraceFrames, TheFramesOfAOneStepSearchWorkedByHand) {
  const LabScene scene({Record(1, 20, 40, {2}), Record(2, 60, 40, {})}, {});
  const SearchTrace trace = TraceSearch(scene, 0, 1);
  ASSERT_EQ(trace.events.size(), 3u);
  TracePaintings paintings{Filled(100, 80, colour::kWhite), Filled(100, 80, colour::kWhite),
                           Filled(100, 80, colour::kWhite)};
  Put(paintings.greedy, 40, 60, colour::kEditorRoute);
  Put(paintings.shortened, 41, 60, colour::kEditorRoute);
  TraceFrames frames(scene, trace, paintings);
  std::vector<Surface> drawn;
  ASSERT_TRUE(frames.Draw([&](const Surface& f, bool) {
    drawn.push_back(f);
    return true;
  }));
  ASSERT_EQ(drawn.size(), 5u);

  // The look: three rows of orange from S to G (G left out), the start marked over it as the
  // current waypoint (a black square of side 11 round a gold one of side 9), both ends named
  // by an outline of side 15.
  const Surface& look = drawn[0];
  for (LONG y : {39, 40, 41}) EXPECT_EQ(At(look, 40, y), colour::kOrange) << y;
  for (LONG y : {38, 42}) EXPECT_EQ(At(look, 40, y), colour::kWhite) << y;
  EXPECT_EQ(At(look, 59, 40), colour::kOrange);
  EXPECT_EQ(At(look, 60, 40), colour::kWhite);
  EXPECT_EQ(At(look, 20, 40), colour::kGold);
  EXPECT_EQ(At(look, 24, 44), colour::kGold);
  EXPECT_EQ(At(look, 25, 40), colour::kBlack);
  EXPECT_EQ(At(look, 26, 40), colour::kOrange);
  for (LONG x : {13, 27, 53, 67}) EXPECT_EQ(At(look, x, 40), colour::kBlack) << x;
  EXPECT_EQ(At(look, 60, 33), colour::kBlack);

  // The step forward: red over the orange, and G is the current waypoint.
  const Surface& forward = drawn[1];
  EXPECT_EQ(At(forward, 40, 39), colour::kRed);
  EXPECT_EQ(At(forward, 54, 40), colour::kRed);
  EXPECT_EQ(At(forward, 55, 40), colour::kBlack);
  EXPECT_EQ(At(forward, 60, 40), colour::kGold);
  EXPECT_EQ(At(forward, 20, 40), colour::kRed);
  // The goal reached draws what the last step left.
  EXPECT_TRUE(std::equal(drawn[2].pixels.begin(), drawn[2].pixels.begin() + 100 * 80,
                         forward.pixels.begin()));

  // Each route frame: a gold band where the route runs, the editor's own drawing of it on top.
  EXPECT_EQ(At(drawn[3], 40, 40), colour::kGold);
  EXPECT_EQ(At(drawn[3], 40, 60), colour::kEditorRoute);
  EXPECT_EQ(At(drawn[3], 41, 60), colour::kWhite);
  EXPECT_EQ(At(drawn[4], 41, 60), colour::kEditorRoute);
  EXPECT_EQ(At(drawn[4], 40, 60), colour::kWhite);

  // The caption's line below the client area says what the event was, and only that.
  const auto captionLine = [](const Surface& frame, const std::string& text) {
    Surface expected = Filled(100, 80 + kTraceCaptionRows, colour::kWhite);
    DrawTextRun(expected, kStripMargin, 80 + kStripMargin, text, colour::kBlack, &colour::kWhite);
    for (LONG y = 80; y < 80 + kStripMargin + kStripLine; ++y)
      for (LONG x = 0; x < 100; ++x)
        if (At(frame, x, y) != At(expected, x, y)) return false;
    return true;
  };
  EXPECT_TRUE(captionLine(look, "event 1 of 3: look from 1 over link 0 to 2, distance 0"));
  EXPECT_TRUE(captionLine(forward, "event 2 of 3: forward from 1 over link 0 to 2, distance 0"));
  EXPECT_TRUE(captionLine(drawn[2], "event 3 of 3: goal: reached 2 from 1"));
  EXPECT_TRUE(captionLine(drawn[3], "the route found: 2 steps, length 40"));
  EXPECT_TRUE(captionLine(drawn[4], "shortened: 2 steps, length 40, 0 steps dropped"));
}

}  // namespace
