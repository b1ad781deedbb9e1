#include "editor/main_window.h"

#include "editor/editor_resources.h"
#include "platform/menu_bar.h"
#include "program_test.h"

namespace {

using ProgramWindow = ProgramTest;
using EditorWindow = EditorTest;

// The centre of a rectangle in frame coordinates.
ScriptPoint Centre(const RECT& r) {
  // Menu rectangles are in frame coordinates, so the point must be marked as such; a plain x, y
  // click counts from the client area.
  return ScriptPoint::Frame((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(ProgramWindow, OpensTitledWithItsIconsAndAClientAreaOfAtLeast800By600) {
  RECT client{};
  HeadlessScript script;
  // Measured inside the script because the window is gone once Run returns; left and top are 0, so
  // right and bottom are the size.
  script.Run([&] { GetClientRect(MainWindow(), &client); });
  EXPECT_EQ(Run(std::move(script)), 0);  // the close request at the end ends the program
  EXPECT_EQ(backend->Title(0), "Quorvane v.3");
  EXPECT_TRUE(backend->HasIcon(0));
  EXPECT_GE(client.right, 800);
  EXPECT_GE(client.bottom, 600);
}

TEST_F(ProgramWindow, WinMainEditsTheStaticSceneAndSavesInTheWorkingFolder) {
  HeadlessScript script;
  // The click lands in the starting Points mode and adds waypoint 0; O only switches the mode, so
  // no obstacle gets saved.
  script.Click(MouseButton::left, 30, 40).Press('O').Press('W');
  EXPECT_EQ(Run(std::move(script)), 0);
  const EditorScene program = ProgramScene();
  EXPECT_EQ(WaypointIds(program.waypointGraph), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(program.editorState.mode, EditMode::Obstacles);
  // Comparing addresses proves both names reach one graph, not two equal copies.
  EXPECT_EQ(&ProgramEditor().scene.waypointGraph, &program.waypointGraph);
  EXPECT_EQ(ReadBytes("path.dat"), Hex("01000000 00000000 0000f041 00000000 00002042 00000000"));
  EXPECT_EQ(ReadBytes("obs.dat"), Hex("00000000"));
}

TEST_F(EditorWindow, MenuExitEndsTheProgramWithZero) {
  const MenuResource menu = EditorResources().menus.at(kMenuId);
  const RECT file = MenuTitleRect(menu, 0);
  const RECT popup = MenuPopupRect(menu, 0);
  // Exit is the first row, inside the pop-up's one-pixel border.
  const RECT exitItem{popup.left + 1, popup.top + 1, popup.right - 1,
                      popup.top + 1 + kMenuRowHeight};
  HeadlessScript script;
  script.Click(MouseButton::left, Centre(file))
      .Click(MouseButton::left, Centre(exitItem))
      .Run([] { ADD_FAILURE() << "still running after Exit"; });
  EXPECT_EQ(Run(std::move(script)), 0);
}

TEST_F(EditorWindow, F1OpensTheAboutBoxAndEnterClosesIt) {
  std::size_t surfaces = 0;
  std::string title;
  bool closed = false;
  EditMode mode = EditMode::Points;
  HeadlessScript script;
  script.Press(VK_F1)
      .Run([&] {
        surfaces = backend->SurfaceCount();
        title = backend->Title(surfaces - 1);
      })
      .Press('O')  // goes to the dialog, not to the editor
      .Press(VK_RETURN)
      .Run([&] {
        // Surface 0 is the main window, so the box is 1.
        closed = !backend->Alive(1);
        // Had O reached the editor, this would be Obstacles.
        mode = editorState.mode;
      });
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_EQ(surfaces, 2u);
  EXPECT_EQ(title, "About Quorvane");
  EXPECT_TRUE(closed);
  EXPECT_EQ(mode, EditMode::Points);
}

// An open menu keeps the keys from the editor until it closes: O, W and Ctrl+Q do nothing
// while File is open, Escape closes it, and a click outside it closes it without adding a
// waypoint; the editor takes its keys and clicks again afterwards.
TEST_F(EditorWindow, AnOpenMenuTakesTheKeysUntilEscapeOrAClickOutsideClosesIt) {
  const MenuResource menu = EditorResources().menus.at(kMenuId);
  const ScriptPoint file = Centre(MenuTitleRect(menu, 0));
  std::vector<std::pair<EditMode, std::size_t>> seen;
  auto record = [&] { seen.emplace_back(editorState.mode, waypointGraph.items.size()); };
  bool alive = false;
  HeadlessScript script;
  script.Click(MouseButton::left, file)
      .Press('O')
      .Press('W')
      .KeyDown(VK_CONTROL).Press('Q').KeyUp(VK_CONTROL)
      .Run([&] { alive = backend->Alive(0); })
      .Run(record)
      .Press(VK_ESCAPE)
      .Press('O')  // the editor's again: obstacle mode
      .Run(record)
      .Press('P')
      .Click(MouseButton::left, file)
      .Click(MouseButton::left, 400, 300)  // outside the pop-up: closes it, adds nothing
      .Run(record)
      .Click(MouseButton::left, 400, 300)  // the editor's: a waypoint
      .Run(record);
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_TRUE(alive);
  EXPECT_FALSE(std::filesystem::exists(File("path.dat")));
  EXPECT_EQ(seen, (std::vector<std::pair<EditMode, std::size_t>>{{EditMode::Points, 0},
                                                                 {EditMode::Obstacles, 0},
                                                                 {EditMode::Points, 0},
                                                                 {EditMode::Points, 1}}));
}

// The platform's word that a save's files were not kept is shown on the status line, as a
// failed save is, and the window is painted again.
TEST_F(EditorWindow, TheWordThatFilesWereNotKeptIsShownOnTheStatusLine) {
  static const char kWord[] = "could not keep obs.dat and path.dat in the browser: its storage is full";
  int presents = 0;
  std::string status;
  HeadlessScript script;
  script.Click(MouseButton::left, 100, 100)
      .Press('W')
      .Run([&] {
        presents = backend->PresentCount(0);
        PostMessageA(MainWindow(), WM_FILES_NOT_KEPT, 0, reinterpret_cast<LPARAM>(kWord));
      })
      .Run([&] { status = editorState.statusText; });
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_EQ(status, kWord);
  EXPECT_EQ(backend->PresentCount(0), presents + 1);
}

TEST(AboutBox, EndsWithItsOwnIdAndIgnoresOtherCommands) {
  struct Case {
    WPARAM command;
    INT_PTR handled;
  };
  // Without a dialog running, EndDialog on a null handle does nothing; the results are what
  // the procedure returns.
  EXPECT_EQ(AboutDialogProc(nullptr, WM_INITDIALOG, 0, 0), TRUE);
  // MAKEWPARAM(IDOK, 1) is 0x10001: the id is the low word, so a notification code in the high
  // word must not matter.
  for (const Case& c : {Case{IDOK, TRUE}, Case{IDCANCEL, TRUE}, Case{3, FALSE},
                        Case{MAKEWPARAM(IDOK, 1), TRUE}}) {
    EXPECT_EQ(AboutDialogProc(nullptr, WM_COMMAND, c.command, 0), c.handled) << c.command;
  }
  EXPECT_EQ(AboutDialogProc(nullptr, WM_PAINT, 0, 0), FALSE);
}

}  // namespace
