// Editors over scenes and folders of their own: one after the other in one process, the scene
// operations on threads at once, the reset of a scene, and a window that has no editor.

#include "editor/editor_scene.h"

#include <latch>
#include <random>
#include <thread>

#include "editor/editor_commands.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "program_test.h"

namespace {

// An editor over a scene of its own in a folder of its own, run over one script.
struct OwnEditor {
  TestFolder folder;
  SceneObjects scene;
  Editor editor{scene, SceneFolder(folder.path), {}};

  int Run(HeadlessScript script) {
    HeadlessRuns runs;
    runs.Start(std::move(script), {});
    return RunEditor(ProgramInstance(), SW_SHOWDEFAULT, editor);
  }
};

TEST(OwnEditors, TwoEditorsOneAfterTheOtherEachSeeOnlyTheirOwnSceneAndFolder) {
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  OwnEditor a;
  OwnEditor b;
  // b's folder holds a saved scene: waypoint 7 at (100, 0, 50), the obstacle (5, 6)-(7, 8).
  WriteBytes(b.folder / "path.dat", Hex("01000000 07000000 0000c842 00000000 00004842 00000000"));
  WriteBytes(b.folder / "obs.dat", Hex("01000000 05000000 06000000 07000000 08000000"));

  std::filesystem::path seenByA;
  HeadlessScript first;
  first.Click(MouseButton::left, 30, 40)
      .Click(MouseButton::left, 60, 40)
      .Press('W')
      .Run([&] { seenByA = std::filesystem::current_path(); });
  EXPECT_EQ(a.Run(std::move(first)), 0);

  HeadlessScript second;
  second.Press('E').Click(MouseButton::left, 130, 50).Press('W');
  EXPECT_EQ(b.Run(std::move(second)), 0);

  // Each saved its own scene into its own folder: a's two clicks 30 apart, linked both ways...
  EXPECT_EQ(ReadBytes(a.folder / "path.dat"),
            Hex("02000000"
                "00000000 0000f041 00000000 00002042 01000000 01000000 0000f041"
                "01000000 00007042 00000000 00002042 01000000 00000000 0000f041"));
  EXPECT_EQ(ReadBytes(a.folder / "obs.dat"), Hex("00000000"));
  // ... and b's loaded waypoint (now id 0) with the one clicked beside it, and its obstacle.
  EXPECT_EQ(ReadBytes(b.folder / "path.dat"),
            Hex("02000000"
                "00000000 0000c842 00000000 00004842 01000000 01000000 0000f041"
                "01000000 00000243 00000000 00004842 01000000 00000000 0000f041"));
  EXPECT_EQ(ReadBytes(b.folder / "obs.dat"),
            Hex("01000000 05000000 06000000 07000000 08000000"));
  EXPECT_EQ(WaypointIds(a.scene.waypointGraph), (std::vector<std::int32_t>{0, 1}));
  EXPECT_TRUE(a.scene.obstacleSet.items.empty());
  EXPECT_EQ(WaypointIds(b.scene.waypointGraph), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(b.scene.obstacleSet.items.size(), 1u);

  // Neither touched the working folder or the program's own scene.
  EXPECT_EQ(seenByA, workingFolder);
  EXPECT_EQ(std::filesystem::current_path(), workingFolder);
  const EditorScene program = ProgramScene();
  EXPECT_TRUE(program.waypointGraph.items.empty());
  EXPECT_EQ(program.waypointGraph.nextId, 0);
  EXPECT_TRUE(program.obstacleSet.items.empty());
}

// What a scene holds, as far as a comparison needs: both files' bytes, every link's id, the
// route and the editor state.
struct SceneSummary {
  std::vector<std::uint8_t> graph;
  std::vector<std::uint8_t> obstacles;
  std::vector<std::vector<LinkView>> links;
  std::vector<std::int32_t> route;
  std::int32_t endpointToggle;
  std::int32_t nextWaypointId;
  bool operator==(const SceneSummary&) const = default;
};

SceneSummary Summary(const EditorScene& scene) {
  SceneSummary s{GraphFileBytes(scene.waypointGraph), ObstacleFileBytes(scene.obstacleSet), {},
                 RouteIds(scene.routeSearch), scene.editorState.endpointToggle,
                 scene.waypointGraph.nextId};
  for (const auto& w : scene.waypointGraph.items) s.links.push_back(Links(*w));
  return s;
}

// A random session of clicks in every mode, the same for the same seed. Returns how many
// endpoint picks left a route.
int EditAtRandom(const EditorScene& scene, std::uint32_t seed, int clicks) {
  std::mt19937 random(seed);
  int routes = 0;
  for (int i = 0; i < clicks; ++i) {
    const auto x = static_cast<std::int32_t>(random() % 400);
    const auto y = static_cast<std::int32_t>(random() % 300);
    const std::uint32_t what = random() % 20;
    scene.editorState.mode = what < 4    ? EditMode::Obstacles
                             : what < 15 ? EditMode::Points
                                         : EditMode::Endpoints;
    if (what % 7 == 6) {
      HandleRightClick(x, y, scene);
    } else {
      HandleLeftClick(x, y, scene);
      if (what >= 15 && !scene.routeSearch.routeList.items.empty()) ++routes;
    }
  }
  return routes;
}

TEST(OwnEditors, ScenesEditedOnTwoThreadsAtOnceEachSeeOnlyTheirOwnClicks) {
  constexpr int kClicks = 1000;
  SceneObjects expected1, expected2;
  ASSERT_GT(EditAtRandom(expected1, 1, kClicks), 0);  // routes were found on the way
  ASSERT_GT(EditAtRandom(expected2, 2, kClicks), 0);
  ASSERT_NE(Summary(expected1), Summary(expected2));

  SceneObjects scene1, scene2;
  std::latch start(2);
  auto edit = [&start](SceneObjects& scene, std::uint32_t seed) {
    start.arrive_and_wait();
    EditAtRandom(scene, seed, kClicks);
  };
  std::thread one(edit, std::ref(scene1), 1u);
  std::thread two(edit, std::ref(scene2), 2u);
  one.join();
  two.join();
  EXPECT_TRUE(Summary(scene1) == Summary(expected1));
  EXPECT_TRUE(Summary(scene2) == Summary(expected2));
  EXPECT_TRUE(ProgramScene().waypointGraph.items.empty());
}

TEST(OwnEditors, AResetSceneIsAsAtStartUp) {
  SceneObjects scene;
  EditAtRandom(scene, 3, 120);
  EditorState& state = scene.editorState;
  state.mode = EditMode::Endpoints;
  state.optimize = false;
  std::snprintf(state.statusText, sizeof state.statusText, "5 ms elapsed");
  state.keyWaitDepth = 3;
  scene.routeSearch.start = scene.waypointGraph.items.front().get();
  scene.routeSearch.goal = scene.waypointGraph.items.back().get();
  ASSERT_TRUE(scene.routeSearch.FindRoute());
  ASSERT_FALSE(scene.routeSearch.visited.empty());

  ResetScene(scene);
  const SceneObjects fresh;
  EXPECT_TRUE(scene.obstacleSet.items.empty());
  EXPECT_EQ(scene.obstacleSet.nextId, 0);
  EXPECT_TRUE(scene.waypointGraph.items.empty());
  EXPECT_EQ(scene.waypointGraph.nextId, 0);
  const RouteSearch& search = scene.routeSearch;
  EXPECT_TRUE(search.routeList.items.empty());
  EXPECT_EQ(search.routeList.nextId, 0);
  EXPECT_TRUE(search.visited.empty());
  EXPECT_EQ(search.start, nullptr);
  EXPECT_EQ(search.goal, nullptr);
  EXPECT_EQ(search.goalPosition.x, 0.0f);
  EXPECT_EQ(search.goalPosition.y, 0.0f);
  EXPECT_EQ(search.goalPosition.z, 0.0f);
  EXPECT_EQ(state.mode, fresh.editorState.mode);
  EXPECT_EQ(state.optimize, fresh.editorState.optimize);
  EXPECT_EQ(state.endpointToggle, fresh.editorState.endpointToggle);
  EXPECT_EQ(std::memcmp(state.statusText, fresh.editorState.statusText, sizeof state.statusText),
            0);
  EXPECT_EQ(state.keyWaitDepth, 0);

  // From there the same clicks give what they give a new scene.
  SceneObjects newScene;
  EditAtRandom(scene, 4, 120);
  EditAtRandom(newScene, 4, 120);
  EXPECT_TRUE(Summary(scene) == Summary(newScene));
}

using EditorlessWindow = EditorTest;

TEST_F(EditorlessWindow, AWindowOfTheClassMadeWithoutAnEditorTakesNoInput) {
  bool painted = false;
  HeadlessScript script;
  script.Run([&] {
    const HWND bare = CreateWindowExA(0, "class", "bare", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                      nullptr, nullptr, ProgramInstance(), nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(bare, GWLP_USERDATA), 0);
    SendMessageA(bare, WM_LBUTTONDOWN, 0, 0);
    SendMessageA(bare, WM_RBUTTONDOWN, 0, 0);
    SendMessageA(bare, WM_KEYDOWN, 'O', 0);
    SendMessageA(bare, WM_PAINT, 0, 0);
    PAINTSTRUCT paint;
    BeginPaint(bare, &paint);  // the paint above validated it: nothing is left to paint
    painted = paint.rcPaint.right > paint.rcPaint.left;
    EndPaint(bare, &paint);
    DestroyWindow(bare);  // as the editor's window does, its destruction ends the loop
  });
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_FALSE(painted);
  EXPECT_TRUE(waypointGraph.items.empty());
  EXPECT_TRUE(ProgramScene().waypointGraph.items.empty());
}

}  // namespace
