/*
 * Plays scripted key presses and mouse clicks to the editor and checks what they leave behind: the
 * mode, the scene, the route, the status text and the saved files. A test builds a HeadlessScript
 * and hands it to the fixture's Run, which plays it to the end and returns the exit status.
 * Callbacks placed in the script record state between two inputs, while expectations after Run see
 * the final state. Those callbacks write to the test's locals by reference, so the locals must
 * outlive the run. The scene belongs to the fixture, so a test that plays several scripts resets
 * or clears it before the next one.
 */
#include "editor/editor_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "editor/editor_resources.h"
#include "editor/main_window.h"
#include "platform/menu_bar.h"
#include "program_test.h"
#include "tests/support/file_bytes.h"
#include "tests/support/small_disk.h"

namespace {

// Used only to name the starting mode in a failure message; a value outside the three modes gives
// "?".
const char* ModeName(EditMode mode) {
  switch (mode) {
    case EditMode::Obstacles: return "Obstacles";
    case EditMode::Points: return "Points";
    case EditMode::Endpoints: return "Endpoints";
  }
  return "?";
}

// The time differs from run to run, so only the shape of the text is checked. regex_match must
// cover the whole text: "7 ms elapsed" passes, and anything before or after it fails.
bool IsElapsedText(const char* text) {
  return std::regex_match(text, std::regex("-?[0-9]+ ms elapsed"));
}

using EditorCommands = EditorTest;

// Covers the three mode keys from each of the three modes. O and P switch back and forth between
// Obstacles and Points; from Endpoints each goes to its own mode. S enters Endpoints, and leaves
// it for Points.
TEST_F(EditorCommands, ModeTransitions) {
  struct Case {
    EditMode from;
    int key;
    EditMode to;
  };
  const Case cases[] = {
      {EditMode::Obstacles, 'O', EditMode::Points},   {EditMode::Points, 'O', EditMode::Obstacles},
      {EditMode::Endpoints, 'O', EditMode::Obstacles}, {EditMode::Obstacles, 'P', EditMode::Points},
      {EditMode::Points, 'P', EditMode::Obstacles},   {EditMode::Endpoints, 'P', EditMode::Points},
      {EditMode::Obstacles, 'S', EditMode::Endpoints}, {EditMode::Points, 'S', EditMode::Endpoints},
      {EditMode::Endpoints, 'S', EditMode::Points},
  };
  for (const Case& c : cases) {
    // The cases share the fixture's scene, so the mode left by the last one must be undone. A
    // fresh scene is in Points mode, which is why only the other two starting modes need a key
    // first.
    ResetScene(scene);
    HeadlessScript script;
    if (c.from == EditMode::Obstacles) script.Press('O');
    if (c.from == EditMode::Endpoints) script.Press('S');
    EditMode before = EditMode::Points, after = EditMode::Points;
    // The starting mode is recorded too, so a case whose setup key failed is not mistaken for a
    // wrong transition.
    script.Run([&] { before = editorState.mode; }).Press(c.key).Run([&] {
      after = editorState.mode;
    });
    EXPECT_EQ(Run(std::move(script)), 0);
    EXPECT_EQ(before, c.from);
    EXPECT_EQ(after, c.to) << ModeName(c.from) << " + " << static_cast<char>(c.key);
  }
}

// While a command key is down, any further key-down counts as that key again. The mode is recorded
// after each stage, because the final mode alone would not show how often it switched.
TEST_F(EditorCommands, AHeldCommandKeyActsForEveryKeyDown) {
  std::vector<EditMode> modes;
  auto record = [&] { modes.push_back(editorState.mode); };
  HeadlessScript script;
  script.KeyDown('O').Run(record)
      .KeyDown(VK_SHIFT).Run(record)  // any key-down repeats O's action
      .KeyDown('P').Run(record)       // P while O is held acts as O
      .KeyUp('P').KeyUp(VK_SHIFT).KeyUp('O').Run(record)
      .Press(VK_SHIFT).Run(record);   // no command key held: nothing
  EXPECT_EQ(Run(std::move(script)), 0);
  // From Points, O gives Obstacles, Shift switches back to Points and P switches to Obstacles
  // again. The three releases and the lone Shift then change nothing.
  EXPECT_EQ(modes, (std::vector<EditMode>{EditMode::Obstacles, EditMode::Points,
                                          EditMode::Obstacles, EditMode::Obstacles,
                                          EditMode::Obstacles}));
}

TEST_F(EditorCommands, AutomaticRepeatsActAgain) {
  bool optimize = true;
  EditMode mode = EditMode::Points;
  HeadlessScript script;
  // The second argument counts the repeats after the first key-down, so V acts 1 + 2 = 3 times and
  // O acts 1 + 1 = 2 times. The flag starts true and goes false, true, false.
  script.KeyDown('V', 2).KeyUp('V').Run([&] { optimize = editorState.optimize; })
      .KeyDown('O', 1).KeyUp('O').Run([&] { mode = editorState.mode; });
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_FALSE(optimize);              // flipped three times
  EXPECT_EQ(mode, EditMode::Points);   // switched twice
}

// A left click starts a segment, or ends the one still open. A right click takes off the last
// segment wherever the cursor is: (5, 5) is nearer to the first segment, yet the second goes
// first.
TEST_F(EditorCommands, ObstacleClicks) {
  struct Ends {
    float x1, y1, x2, y2;
    // Exact float comparison is fine here, since whole pixel positions are represented exactly.
    bool operator==(const Ends&) const = default;
  };
  std::vector<std::vector<Ends>> states;
  auto record = [&] {
    std::vector<Ends> ends;
    // The ends are copied out as values, because later clicks change or destroy the obstacles
    // themselves.
    for (const auto& o : obstacleSet.items) ends.push_back({o->x1, o->y1, o->x2, o->y2});
    states.push_back(ends);
  };
  HeadlessScript script;
  script.Press('O')
      .Click(MouseButton::left, 100, 120).Run(record)
      .Click(MouseButton::left, 200, 150).Run(record)
      .Click(MouseButton::left, 300, 310).Run(record)
      .Click(MouseButton::right, 5, 5).Run(record)
      .Click(MouseButton::right, 5, 5).Run(record)
      .Click(MouseButton::right, 5, 5).Run(record);
  EXPECT_EQ(Run(std::move(script)), 0);
  // An end of (-1, -1) marks a segment whose second point is not placed yet. The last right click
  // finds the list empty and leaves it so.
  const std::vector<std::vector<Ends>> expected = {
      {{100, 120, -1, -1}},
      {{100, 120, 200, 150}},
      {{100, 120, 200, 150}, {300, 310, -1, -1}},
      {{100, 120, 200, 150}},
      {},
      {},
  };
  EXPECT_EQ(states, expected);
  // Two segments were started and took ids 0 and 1. Removing them does not wind the counter back.
  EXPECT_EQ(obstacleSet.nextId, 2);
}

// A LinkView is read here as target id, link id and cost. Link ids go on counting when a list is
// rebuilt, so they show how often that happened as well as what the links are.
TEST_F(EditorCommands, PointsAreAddedWithTheirLinksAndRemovedWithLinksToThem) {
  std::vector<std::vector<std::vector<LinkView>>> states;
  auto record = [&] {
    std::vector<std::vector<LinkView>> links;
    for (const auto& w : waypointGraph.items) links.push_back(Links(*w));
    states.push_back(links);
  };
  // The third point is 50 across and 100 down from both others: 50 * 50 + 100 * 100 = 12500.
  const float diagonal = std::sqrt(12500.0f);
  HeadlessScript script;
  script.Click(MouseButton::left, 100, 100).Run(record)
      .Click(MouseButton::left, 200, 100).Run(record)
      .Click(MouseButton::left, 150, 200).Run(record)
      .Click(MouseButton::right, 210, 90).Run(record);  // the nearest is the second one
  EXPECT_EQ(Run(std::move(script)), 0);
  using L = std::vector<LinkView>;
  // In the third state the first waypoint, whose one link had id 0, is rebuilt once and gets ids 1
  // and 2. The new waypoint is built twice, using up ids 0 and 1 and keeping 2 and 3. The removal
  // only takes out links to the second waypoint: the survivors keep their id 2, where a rebuild
  // would have given new ones.
  const std::vector<std::vector<L>> expected = {
      {L{}},
      // The new waypoint's links come twice (ids 0, then 1); the other one is rebuilt once.
      {L{{1, 0, 100}}, L{{0, 1, 100}}},
      {L{{1, 1, 100}, {2, 2, diagonal}}, L{{0, 2, 100}, {2, 3, diagonal}},
       L{{0, 2, diagonal}, {1, 3, diagonal}}},
      {L{{2, 2, diagonal}}, L{{0, 2, diagonal}}},
  };
  EXPECT_EQ(states, expected);
  // The remaining waypoints are not renumbered after a removal, so a gap stays at 1.
  EXPECT_EQ(WaypointIds(waypointGraph), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(EditorCommands, ADoubleClickAddsTwoWaypoints) {
  HeadlessScript script;
  script.Click(MouseButton::left, 50, 60).Click(MouseButton::left, 50, 60);
  EXPECT_EQ(Run(std::move(script)), 0);
  ASSERT_EQ(waypointGraph.items.size(), 2u);
  // Both presses add a point, even on the very same spot. The link between them costs 0, and its
  // id is 1 because a new waypoint's links are built twice.
  EXPECT_EQ(Links(*waypointGraph.items[1]), (std::vector<LinkView>{{0, 1, 0.0f}}));
}

TEST_F(EditorCommands, TheClickActsWhereTheCursorIsWhenItIsHandled) {
  HeadlessScript script;
  script.ButtonDown(MouseButton::left, ScriptPoint::Client(50, 60))
      .MoveTo(300, 200)
      .Together()  // the cursor moves on before the press is handled
      .ButtonUp(MouseButton::left, ScriptPoint::Client(300, 200));
  EXPECT_EQ(Run(std::move(script)), 0);
  ASSERT_EQ(waypointGraph.items.size(), 1u);
  // The point lands where the cursor had got to, not at (50, 60) where the button went down. The
  // vertical client coordinate is stored as z.
  EXPECT_EQ(waypointGraph.items[0]->position.x, 300);
  EXPECT_EQ(waypointGraph.items[0]->position.z, 200);
}

// A wall keeps A from seeing G, so the greedy search goes A, B, C, G, which shortening cuts to
// A, C, G because C links back to A. The waypoints are clicked in that order (ids 0 to 3).
HeadlessScript& BuildDetourScene(HeadlessScript& script, ObstacleSet& obstacles) {
  // The wall runs down x = 400 from 0 to 150. A to G and B to G cross it at height 100, but C to G
  // passes x = 400 at height 175, below its end. The search tries B before C because B is 150 from
  // G and C is 250.
  return script
      .Run([&obstacles] {
        // The wall is placed before the first waypoint click, so the links those clicks make
        // already take it into account.
        obstacles.PlaceSegmentPoint(400, 0);
        obstacles.PlaceSegmentPoint(400, 150);
      })
      .Click(MouseButton::left, 100, 100)   // A
      .Click(MouseButton::left, 350, 100)   // B
      .Click(MouseButton::left, 300, 250)   // C
      .Click(MouseButton::left, 500, 100);  // G
}

// Clicks in this mode pick the start and the goal in turn, each taking the waypoint nearest to the
// cursor. None of the three clicks is exactly on a waypoint.
TEST_F(EditorCommands, EndpointPicksSearchAndShowTheTime) {
  std::vector<std::int32_t> route1, route2, route3;
  std::string status1;
  bool startSet = false, goalNull = false;
  HeadlessScript script;
  BuildDetourScene(script, obstacleSet)
      .Press('S')
      .Click(MouseButton::left, 90, 95).Run([&] {
        route1 = RouteIds(routeSearch);
        status1 = editorState.statusText;
        // The pointers are compared inside the script, right after the first click, since the next
        // click sets the goal.
        startSet = routeSearch.start == waypointGraph.items[0].get();
        goalNull = routeSearch.goal == nullptr;
      })
      .Click(MouseButton::left, 510, 90).Run([&] { route2 = RouteIds(routeSearch); })
      .Click(MouseButton::left, 340, 110).Run([&] { route3 = RouteIds(routeSearch); });
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_TRUE(startSet);
  EXPECT_TRUE(goalNull);
  EXPECT_TRUE(route1.empty());
  // With a start but no goal the route is empty, yet the search has run and its time is shown.
  EXPECT_TRUE(IsElapsedText(status1.c_str())) << status1;
  // Shortening is on in a fresh scene, so B (id 1) is cut out of the route found as 0, 1, 2, 3.
  EXPECT_EQ(route2, (std::vector<std::int32_t>{0, 2, 3}));
  EXPECT_EQ(route3, (std::vector<std::int32_t>{1, 2, 3}));  // a new start, the same goal
  // The toggle starts at 0 and three picks leave it at 1, so a further click would pick the goal.
  EXPECT_EQ(editorState.endpointToggle, 1);
}

// The same scene and ends as a shortened search, but with V pressed before the picks, so the
// detour through B must stay in the route.
TEST_F(EditorCommands, OptimizeOffKeepsTheRouteAsFound) {
  std::vector<std::int32_t> route;
  bool optimize = true;
  HeadlessScript script;
  BuildDetourScene(script, obstacleSet)
      .Press('V')
      .Press('S')
      .Click(MouseButton::left, 100, 100)
      .Click(MouseButton::left, 500, 100)
      .Run([&] {
        route = RouteIds(routeSearch);
        optimize = editorState.optimize;
      })
      .Press('V');  // only the flag: the route stays until the next search
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_FALSE(optimize);
  EXPECT_EQ(route, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(RouteIds(routeSearch), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(editorState.optimize);
}

// With nothing to pick, the click does not use up its turn: the toggle stays at 0, so the next
// pick is still the start. No time is shown either.
TEST_F(EditorCommands, EndpointClickWithNoWaypointsChangesNothing) {
  HeadlessScript script;
  script.Press('S').Click(MouseButton::left, 10, 10).Click(MouseButton::right, 10, 10);
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_EQ(editorState.endpointToggle, 0);
  EXPECT_EQ(editorState.statusText[0], '\0');
}

// Checks the exact bytes W writes, then what two loads in a row do to ids. The graph is replaced
// by each load, while obstacles from the file are added to those already there.
TEST_F(EditorCommands, SaveThenLoadTwice) {
  std::vector<std::uint8_t> graphBytes, obstacleBytes;
  std::vector<std::int32_t> idsAfterFirstLoad;
  HeadlessScript script;
  script.Click(MouseButton::left, 100, 50)
      .Click(MouseButton::left, 200, 50)
      .Press('O')
      .Click(MouseButton::left, 10, 300)
      .Click(MouseButton::left, 20, 310)
      .Press('W')
      .Run([&] {
        graphBytes = ReadBytes(File("path.dat"));
        obstacleBytes = ReadBytes(File("obs.dat"));
      })
      .Press('E')
      .Run([&] { idsAfterFirstLoad = WaypointIds(waypointGraph); })
      .Press('E');
  EXPECT_EQ(Run(std::move(script)), 0);

  // Numbers are little-endian, four bytes each. A waypoint is its id, x, y and z, then a link
  // count, then a target id and a cost for each link. The float 100 is 0x42C80000, written as 0,
  // 0, 0xC8, 0x42.
  const std::vector<std::uint8_t> expectedGraph = {
      2, 0, 0, 0,                                      // two waypoints
      0, 0, 0, 0, 0, 0, 0xC8, 0x42, 0, 0, 0, 0, 0, 0, 0x48, 0x42,  // id 0 at (100, 0, 50)
      1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xC8, 0x42,        // one link to id 1, cost 100
      1, 0, 0, 0, 0, 0, 0x48, 0x43, 0, 0, 0, 0, 0, 0, 0x48, 0x42,  // id 1 at (200, 0, 50)
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0x42,        // one link to id 0, cost 100
  };
  // Obstacle ends are stored as integers, not floats: 300 is 0x12C, written as 0x2C, 1, 0, 0.
  const std::vector<std::uint8_t> expectedObstacles = {
      1, 0, 0, 0, 10, 0, 0, 0, 0x2C, 1, 0, 0, 20, 0, 0, 0, 0x36, 1, 0, 0};
  EXPECT_EQ(graphBytes, expectedGraph);
  EXPECT_EQ(obstacleBytes, expectedObstacles);

  // Loading empties the graph but keeps its id counter. The clicks used 0 and 1, the first load
  // gives 2 and 3, and the second gives 4 and 5.
  EXPECT_EQ(idsAfterFirstLoad, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(WaypointIds(waypointGraph), (std::vector<std::int32_t>{4, 5}));
  ASSERT_EQ(obstacleSet.items.size(), 3u);  // the original and the file's, twice
  EXPECT_EQ(obstacleSet.items[2]->x2, 20.0f);
  // The file still says 0 and 1, so link targets have to be translated to the ids given on
  // loading. Link ids start again at 0, because each loaded waypoint has a counter of its own.
  EXPECT_EQ(Links(*waypointGraph.items[0]), (std::vector<LinkView>{{5, 0, 100}}));
  EXPECT_EQ(Links(*waypointGraph.items[1]), (std::vector<LinkView>{{4, 0, 100}}));
}

// Steps, start and goal refer to waypoints by pointer, so each must be let go when its waypoint is
// destroyed. Whatever does not depend on the removed waypoint stays.
TEST_F(EditorCommands, RemovingTheStartOrAStepOfTheRouteDropsThem) {
  bool startGone = false, goalKept = false, routeEmptied = false;
  std::vector<std::int32_t> routeBefore;
  HeadlessScript script;
  BuildDetourScene(script, obstacleSet)
      .Press('S')
      .Click(MouseButton::left, 100, 100)
      .Click(MouseButton::left, 500, 100)
      .Run([&] { routeBefore = RouteIds(routeSearch); })
      .Press('P')
      .Click(MouseButton::right, 300, 250)  // C, a step of the route
      .Run([&] {
        routeEmptied = routeSearch.routeList.items.empty();
        // G was added last, so it is still at the back of the list after C is gone.
        goalKept = routeSearch.goal == waypointGraph.items.back().get();
      })
      .Click(MouseButton::right, 100, 100)  // A, the start
      .Run([&] { startGone = routeSearch.start == nullptr; })
      .Press('S')
      .Click(MouseButton::left, 350, 100);  // a new start; searches to the kept goal
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_EQ(routeBefore, (std::vector<std::int32_t>{0, 2, 3}));
  EXPECT_TRUE(routeEmptied);
  EXPECT_TRUE(goalKept);
  EXPECT_TRUE(startGone);
  EXPECT_EQ(RouteIds(routeSearch), (std::vector<std::int32_t>{}));  // B cannot reach G without C
}

// The graph file promises one waypoint but ends three bytes into its record, at byte 7. The
// obstacle file is sound, which shows that one bad file keeps the other from being loaded.
TEST_F(EditorCommands, ADamagedGraphFileLeavesTheSceneAsItWas) {
  WriteBytes(File("path.dat"), {1, 0, 0, 0, 7, 0, 0});
  WriteBytes(File("obs.dat"), {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0});
  // Remembers the waypoint's address, so the test can tell that the graph was left alone and not
  // emptied and filled again.
  const Waypoint* first = nullptr;
  HeadlessScript script;
  script.Click(MouseButton::left, 100, 100)
      .Click(MouseButton::left, 200, 100)
      .Run([&] { first = waypointGraph.items[0].get(); })
      .Press('E');
  EXPECT_EQ(Run(std::move(script)), 0);
  ASSERT_EQ(waypointGraph.items.size(), 2u);
  EXPECT_EQ(waypointGraph.items[0].get(), first);
  EXPECT_EQ(WaypointIds(waypointGraph), (std::vector<std::int32_t>{0, 1}));
  EXPECT_TRUE(obstacleSet.items.empty());
  EXPECT_STREQ(editorState.statusText, "path.dat is damaged at byte 7: nothing loaded");
}

// With no saved scene in the folder, E must not lose the unsaved waypoints.
TEST_F(EditorCommands, AMissingGraphFileLoadsNothingAndSaysSo) {
  // A sound obstacle file lies beside the missing graph file, and it must not be loaded on its
  // own.
  WriteBytes(File("obs.dat"), {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0});
  const Waypoint* first = nullptr;
  HeadlessScript script;
  script.Click(MouseButton::left, 100, 100)
      .Run([&] { first = waypointGraph.items[0].get(); })
      .Press('E');
  EXPECT_EQ(Run(std::move(script)), 0);
  ASSERT_EQ(waypointGraph.items.size(), 1u);
  EXPECT_EQ(waypointGraph.items[0].get(), first);
  EXPECT_TRUE(obstacleSet.items.empty());
  EXPECT_STREQ(editorState.statusText, "path.dat is missing: nothing loaded");
}

// The two files are not treated alike: a missing graph stops the load, a missing obstacle file
// does not and is not mentioned in the status. The one waypoint of the file replaces the two that
// were clicked.
TEST_F(EditorCommands, AMissingObstacleFileBesideASoundGraphLoadsTheGraph) {
  WriteBytes(File("path.dat"), Hex("01000000 07000000 0000c842 00000000 00004842 00000000"));
  HeadlessScript script;
  script.Click(MouseButton::left, 10, 10).Click(MouseButton::left, 20, 20).Press('E');
  EXPECT_EQ(Run(std::move(script)), 0);
  ASSERT_EQ(waypointGraph.items.size(), 1u);
  EXPECT_EQ(waypointGraph.items[0]->position.x, 100.0f);
  EXPECT_TRUE(obstacleSet.items.empty());
  EXPECT_EQ(editorState.statusText[0], '\0');
}

// A FIFO where path.dat should be is refused at once: the window never waits on it.
TEST_F(EditorCommands, AFifoAsTheGraphFileIsRefusedAtOnce) {
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // here.
  ASSERT_EQ(::mkfifo(File("path.dat").c_str(), 0600), 0);
  HeadlessScript script;
  script.Click(MouseButton::left, 100, 100).Press('E');
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_EQ(waypointGraph.items.size(), 1u);
  EXPECT_STREQ(editorState.statusText,
               "path.dat could not be read: not a regular file: nothing loaded");
  // The refused load also leaves the FIFO itself in place.
  EXPECT_TRUE(std::filesystem::is_fifo(File("path.dat")));
}

// A refused load says why, as the tool says it: the system's reason, or the byte a damaged file
// breaks at; each refused file is named, and nothing is loaded.
TEST_F(EditorCommands, ARefusedLoadGivesTheReasonOfEachFile) {
  const std::vector<std::uint8_t> sound = Hex("01000000 07000000 0000c842 00000000 00004842 00000000");
  // Record 0 (file id 7) links to file id 12, which no record has: the link is at byte 24.
  const std::vector<std::uint8_t> dangling =
      Hex("01000000 07000000 0000c842 00000000 00004842 01000000 0c000000 0000803f");
  // The count says two obstacles. The first ends at byte 4 + 16 = 20 and the second has a single
  // byte, so the data breaks off at byte 21.
  const std::vector<std::uint8_t> cutObstacles = {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,
                                                  4, 0, 0, 0, 9};
  // Each case makes its own files and gives the full status text expected. The last one has two
  // faults at once and must name both files, the obstacle file first.
  const struct {
    std::function<void()> make;
    const char* status;
  } cases[] = {
      {[&] { std::filesystem::create_directory(File("path.dat")); },
       "path.dat could not be read: Is a directory: nothing loaded"},
      {[&] { WriteBytes(File("path.dat"), dangling); },
       "path.dat is damaged at byte 24: nothing loaded"},
      {[&] {
         WriteBytes(File("path.dat"), sound);
         WriteBytes(File("obs.dat"), cutObstacles);
       },
       "obs.dat is damaged at byte 21: nothing loaded"},
      {[&] { WriteBytes(File("obs.dat"), cutObstacles); },
       "obs.dat is damaged at byte 21 and path.dat is missing: nothing loaded"},
  };
  for (const auto& c : cases) {
    // The files of the case before must go, since the last case needs path.dat to be missing.
    // remove_all also takes the folder made by the first case, and does not mind a path that is
    // not there.
    std::filesystem::remove_all(File("path.dat"));
    std::filesystem::remove_all(File("obs.dat"));
    c.make();
    // Leaves the clicked waypoint as the only one, so a count of 1 afterwards means the load
    // neither removed nor added any.
    waypointGraph.Clear();
    HeadlessScript script;
    script.Click(MouseButton::left, 100, 100).Press('E');
    EXPECT_EQ(Run(std::move(script)), 0);
    EXPECT_EQ(waypointGraph.items.size(), 1u) << c.status;
    EXPECT_TRUE(obstacleSet.items.empty()) << c.status;
    EXPECT_STREQ(editorState.statusText, c.status);
  }
}

// On a full disk W changes neither file and says why.
TEST_F(EditorCommands, ASaveOnAFullDiskLeavesBothOldFiles) {
  SmallDisk disk(folder.path, 16 * 1024);
  ASSERT_EQ(disk.Error(), "");
  // The old contents are two different short byte strings, so a file that was cut, emptied or
  // swapped with the other would be noticed. They are only compared, never loaded.
  const std::vector<std::uint8_t> oldGraph = Hex("00000000");
  const std::vector<std::uint8_t> oldObstacles = Hex("ffffffff");
  WriteBytes(File("path.dat"), oldGraph);
  WriteBytes(File("obs.dat"), oldObstacles);
  // 60 waypoints that all see each other: a graph file of about 29 KB.
  HeadlessScript script;
  // Two rows of 30 points, 12 pixels apart, with no obstacle between them. The file needs 4 + 60 *
  // 20 + 60 * 59 * 8 = 29524 bytes, well over the 16 KB of the disk.
  for (int i = 0; i < 60; ++i) script.Click(MouseButton::left, 10 + 12 * (i % 30), 50 + 200 * (i / 30));
  script.Press('W');
  EXPECT_EQ(disk.Full([&] { return Run(std::move(script)); }), 0);
  EXPECT_EQ(ReadBytes(File("path.dat")), oldGraph);
  EXPECT_EQ(ReadBytes(File("obs.dat")), oldObstacles);
  EXPECT_EQ(editorState.statusText, std::string("could not save ") + File("path.dat") + ": " +
                                        disk.Reason());
  std::vector<std::string> names;
  // The folder must hold the two old files and nothing else, so a half-written file left behind by
  // the failed save fails the test. Directory order is unspecified, hence the sort.
  for (const auto& e : std::filesystem::directory_iterator(folder.path))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"obs.dat", "path.dat"}));
}

// A save is all or nothing: when path.dat cannot be replaced, obs.dat is not written either.
TEST_F(EditorCommands, AFailedSaveIsShownAndChangesNeitherFile) {
  std::filesystem::create_directory(File("path.dat"));  // a folder where the file should go
  HeadlessScript script;
  script.Click(MouseButton::left, 100, 100).Press('W');
  EXPECT_EQ(Run(std::move(script)), 0);
  // Only the file's name is looked for, so the wording around it is free to change.
  EXPECT_NE(std::string(editorState.statusText).find("path.dat"), std::string::npos)
      << editorState.statusText;
  // There was no obs.dat before the save, so its mere existence would mean that half of the scene
  // was written.
  EXPECT_FALSE(std::filesystem::exists(File("obs.dat")));
  EXPECT_TRUE(std::filesystem::is_directory(File("path.dat")));
}

TEST_F(EditorCommands, CtrlQEndsTheProgramButNotWhileACommandKeyIsHeld) {
  HeadlessScript quit;
  // This callback must never run: the program has to end before the script gets to it.
  quit.KeyDown(VK_CONTROL).Press('Q').Run([] { ADD_FAILURE() << "still running after Ctrl+Q"; });
  EXPECT_EQ(Run(std::move(quit)), 0);

  ResetScene(scene);
  bool alive = false;
  EditMode mode = EditMode::Points;
  HeadlessScript held;
  // Control and Q each count as another O here, so the mode goes Obstacles, Points, Obstacles and
  // the shortcut is not seen.
  held.KeyDown('O')
      .KeyDown(VK_CONTROL)
      .KeyDown('Q')  // not translated while O's release is awaited: acts as O
      .KeyUp('Q')
      .KeyUp(VK_CONTROL)
      .KeyUp('O')
      .Run([&] {
        // Asked from within the script, because once Run returns the program has ended in either
        // case.
        alive = backend->Alive(0);
        mode = editorState.mode;
      });
  EXPECT_EQ(Run(std::move(held)), 0);
  EXPECT_TRUE(alive);
  EXPECT_EQ(mode, EditMode::Obstacles);  // O three times
}

}  // namespace

namespace {

TEST_F(EditorCommands, AQuitTakenWhileAKeyIsHeldEndsTheProgram) {
  // The click points are worked out from the program's own menu, so they follow its layout. They
  // are frame coordinates, as the menu bar lies outside the client area.
  const MenuResource menu = EditorResources().menus.at(kMenuId);
  const RECT file = MenuTitleRect(menu, 0);
  const RECT popup = MenuPopupRect(menu, 0);
  HeadlessScript script;
  // O is left down, so the menu clicks are handled while its release is still awaited, and the
  // quit has to end that wait and the program with it.
  script.KeyDown('O')  // never released
      .Click(MouseButton::left, ScriptPoint::Frame((file.left + file.right) / 2, file.top + 5))
      .Click(MouseButton::left, ScriptPoint::Frame((popup.left + popup.right) / 2, popup.top + 8))
      .Run([] { ADD_FAILURE() << "still running after Exit"; });
  EXPECT_EQ(Run(std::move(script)), 0);
  // The mode switched just once: mouse input during the wait does not repeat the held key's
  // action.
  EXPECT_EQ(editorState.mode, EditMode::Obstacles);
}

TEST_F(EditorCommands, RepeatsBeyondTheNestingBoundStillAct) {
  // Goes past the bound on nested waits by eight, so that several repeats arrive after it is
  // reached.
  const int repeats = kMaxNestedKeyWaits + 8;
  bool optimize = false;
  HeadlessScript script;
  script.KeyDown('V', repeats).KeyUp('V').Run([&] { optimize = editorState.optimize; })
      .Press('O');
  EXPECT_EQ(Run(std::move(script)), 0);
  // The first key-down and the repeats make repeats + 1 flips of a flag that starts true, so it
  // ends true after an even number. With 11 repeats, for example, there are 12 flips and it is
  // true.
  EXPECT_EQ(optimize, (repeats + 1) % 2 == 0);
  EXPECT_EQ(editorState.mode, EditMode::Obstacles);  // keys still work after the release
}

}  // namespace
