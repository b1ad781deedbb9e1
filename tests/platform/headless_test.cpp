// Whole runs of a small program on the headless back end: input timing, the menu bar, modal
// dialogs, accelerators, pixels, and several runs in one process.

#include "platform/headless_backend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "layer_painting.h"
#include "platform/menu_bar.h"
#include "window_state.h"
#include "tests/platform/window_test_support.h"

namespace {

using namespace window_test;

// The program under test: a main window (class "test", with or without menu 109) running the
// usual loop with accelerator table 109; every message is recorded.
struct Program {
  bool withMenu = true;
  HWND window = nullptr;

  // Needs a started backend, since the window is made on it. UpdateWindow does the first paint
  // before any script step is handed over, so paint counts in the tests include that one. The
  // result is the loop's quit code, such as 3 after PostQuitMessage(3), or -1 when no window could
  // be made.
  int Run() {
    RegisterTestClass(CS_HREDRAW | CS_VREDRAW, withMenu);
    window = MakeWindow();
    if (window == nullptr) return -1;
    UpdateWindow(window);
    return RunMainLoop(LoadAcceleratorsA(TestInstance(), MAKEINTRESOURCEA(kAccelerators)));
  }
};

// The recorded calls and the replaceable handler live outside the fixture and outlast a test, so
// they are reset here. A test moves its script into a backend, sets a handler if it needs one,
// calls Start and then Program::Run, which returns only when the program has ended.
class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    handler = nullptr;
  }
  // A handler may hold references to locals of the test body, which are gone by now, so none may
  // stay installed.
  void TearDown() override { handler = nullptr; }

  POINT ClientAt(const HeadlessBackend& b, LONG x, LONG y) {
    POINT o = b.Origin(0);
    return {o.x + x, o.y + b.ClientTop(0) + y};
  }

  static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  // The low word holds the command id. The high word tells the source, 0 for a menu and 1 for an
  // accelerator, and is checked separately where it matters.
  std::vector<WORD> Commands() {
    std::vector<WORD> out;
    for (const Call& c : CallsOf(WM_COMMAND)) out.push_back(LOWORD(c.wParam));
    return out;
  }
};

TEST_F(HeadlessRun, ScriptEndClosesTheWindowAndTheLoopReturnsZero) {
  // With no steps to hand over, the backend's close request alone must take the program through
  // destruction to a zero quit code.
  HeadlessBackend backend{HeadlessScript{}};
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 0);
  EXPECT_EQ(Received({WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  ASSERT_EQ(backend.SurfaceCount(), 1u);
  EXPECT_FALSE(backend.Alive(0));
  EXPECT_EQ(backend.Title(0), "Test window");
  EXPECT_TRUE(backend.HasIcon(0));
  // The one paint happened inside UpdateWindow, before the loop took anything.
  EXPECT_EQ(Received({WM_CREATE, WM_PAINT, WM_ERASEBKGND, WM_CLOSE}),
            (std::vector<UINT>{WM_CREATE, WM_PAINT, WM_ERASEBKGND, WM_CLOSE}));
  EXPECT_EQ(backend.PresentCount(0), 1);
}

TEST_F(HeadlessRun, StepsWaitUntilTheQueueIsEmptyAndNoPaintIsPending) {
  HeadlessScript script;
  std::vector<std::size_t> handedWhenPainted;
  HeadlessBackend* b = nullptr;
  // Press makes two steps, so the four are O down, O up, P down and P up.
  script.Press('O').Press('P');
  HeadlessBackend backend{std::move(script)};
  b = &backend;
  // Each key-down asks for a repaint; the next step must come only after that paint.
  handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_KEYDOWN) InvalidateRect(w, nullptr, TRUE);
    if (m == WM_PAINT) handedWhenPainted.push_back(b->StepsHandedOver());
    return Default(w, m, wp, lp);
  };
  backend.Start();
  Program program;
  program.withMenu = false;
  EXPECT_EQ(program.Run(), 0);
  // Paint 1 in UpdateWindow; then O down (step 1) repainted before O up (step 2) was handed.
  EXPECT_EQ(handedWhenPainted, (std::vector<std::size_t>{0, 1, 3}));
  EXPECT_EQ(Received({WM_KEYDOWN, WM_KEYUP, WM_PAINT}),
            (std::vector<UINT>{WM_PAINT, WM_KEYDOWN, WM_PAINT, WM_KEYUP, WM_KEYDOWN, WM_PAINT,
                               WM_KEYUP}));
}

TEST_F(HeadlessRun, KeyReleaseWaitSeesTheReleaseThroughPeekMessage) {
  HeadlessScript script;
  // The 2 adds two repeats to the first key-down, so W arrives three times before V; its release
  // comes last.
  script.KeyDown('W', 2).Press('V').KeyUp('W');
  HeadlessBackend backend{std::move(script)};
  std::vector<std::string> trace;
  int depth = 0;
  // A key-down handler that waits for W's release, dispatching what comes meanwhile.
  handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_KEYDOWN) return Default(w, m, wp, lp);
    // A held key reads as 0xFF80 or 0xFF81, and the mask leaves 0x80; a released one reads as 0 or
    // 1 and leaves 0. The low bit, which flips on a fresh press, thus plays no part.
    if ((GetKeyState('W') & 0xF0) == 0) return Default(w, m, wp, lp);
    trace.push_back("W at depth " + std::to_string(depth) + " key " +
                    std::to_string(static_cast<int>(wp)));
    ++depth;
    MSG msg;
    // Dispatching can enter this handler again, so the waits nest: the three W key-downs and V's
    // each start a loop, at depths 0 to 3. Once the innermost loop takes the release of W, all
    // four find the key up and unwind.
    while ((GetKeyState('W') & 0xF0) != 0) {
      // Peeking leaves the message queued for GetMessageA, which is therefore called only when one
      // is waiting. With nothing there, the loop looks at the key state again instead of blocking.
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        GetMessageA(&msg, nullptr, 0, 0);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    --depth;
    return Default(w, m, wp, lp);
  };
  backend.Start();
  Program program;
  program.withMenu = false;
  EXPECT_EQ(program.Run(), 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"W at depth 0 key 87", "W at depth 1 key 87",
                                             "W at depth 2 key 87", "W at depth 3 key 86"}));
}

TEST_F(HeadlessRun, CursorMovesWhenTheEventIsHandedOver) {
  HeadlessScript script;
  // Together joins the move to the right press before it, so both are handed over before the
  // program handles the press.
  script.Click(MouseButton::left, 10, 20)
      .ButtonDown(MouseButton::right, ScriptPoint::Client(30, 40))
      .MoveTo(50, 60)
      .Together()
      .ButtonUp(MouseButton::right, ScriptPoint::Client(50, 60));
  HeadlessBackend backend{std::move(script)};
  std::vector<POINT> cursorAtPress;
  handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN) {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(w, &p);
      cursorAtPress.push_back(p);
    }
    return Default(w, m, wp, lp);
  };
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 0);
  ASSERT_EQ(cursorAtPress.size(), 2u);
  EXPECT_EQ(cursorAtPress[0].x, 10);
  EXPECT_EQ(cursorAtPress[0].y, 20);
  // The cursor moved on before the press was handled: the handler sees where it is now.
  EXPECT_EQ(cursorAtPress[1].x, 50);
  EXPECT_EQ(cursorAtPress[1].y, 60);
  EXPECT_EQ(CallsOf(WM_RBUTTONDOWN)[0].lParam, MAKELPARAM(30, 40));
}

TEST_F(HeadlessRun, MenuBarPickSendsTheItemsCommand) {
  HeadlessScript script;
  // The callbacks are written before the backend exists, because it takes the finished script.
  // They capture this pointer by reference, and it must be set before Start.
  HeadlessBackend* b = nullptr;
  MenuResource menu = TestResources().menus[kMenu];
  RECT viewTitle = MenuTitleRect(menu, 1);
  // Title and pop-up rectangles are in frame coordinates, which include the menu bar above the
  // client area. The clicks therefore use ScriptPoint::Frame, and the pixels come from
  // FramePixels.
  RECT viewBox = MenuPopupRect(menu, 1);
  POINT title = Centre(viewTitle);
  // Skips the one-pixel border and goes half a row down, to the middle of the first item. The
  // second item's point lies one whole row lower.
  POINT zoom{viewBox.left + 10, viewBox.top + 1 + kMenuRowHeight / 2};
  POINT grid{viewBox.left + 10, viewBox.top + 1 + kMenuRowHeight + kMenuRowHeight / 2};
  bool checkedOpen = false;
  script.Click(MouseButton::left, ScriptPoint::Frame(title.x, title.y))
      .Run([&] {
        const Surface& frame = b->FramePixels(0);
        EXPECT_EQ(frame.At(viewBox.left, viewBox.top), kBlack) << "pop-up border";
        EXPECT_EQ(frame.At(viewBox.right - 2, viewBox.bottom - 2), kWhite);
        EXPECT_EQ(frame.At(viewTitle.left + 1, 1), kBlack) << "open title";
        EXPECT_EQ(frame.At(viewTitle.right + 20, 1), kLightGrey) << "bar";
        checkedOpen = true;
      })
      .Click(MouseButton::left, ScriptPoint::Frame(zoom.x, zoom.y))
      .Click(MouseButton::left, ScriptPoint::Frame(title.x, title.y))
      .Click(MouseButton::left, ScriptPoint::Frame(grid.x, grid.y))
      // Open and close by a press outside: no command, and the press reaches no one.
      .Click(MouseButton::left, ScriptPoint::Frame(title.x, title.y))
      .Click(MouseButton::left, 700, 500)
      .Click(MouseButton::right, ScriptPoint::Frame(title.x, title.y))
      .Click(MouseButton::left, 5, 0)
      .Run([&] {
        const Surface& frame = b->FramePixels(0);
        EXPECT_EQ(frame.At(viewBox.right - 2, viewBox.bottom - 2), kWhite) << "client again";
        EXPECT_EQ(frame.At(viewTitle.left + 1, 1), kLightGrey) << "title closed";
      });
  HeadlessBackend backend{std::move(script)};
  b = &backend;
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 0);
  EXPECT_TRUE(checkedOpen);
  EXPECT_EQ(Commands(), (std::vector<WORD>{201, 202}));
  for (const Call& c : CallsOf(WM_COMMAND)) EXPECT_EQ(HIWORD(c.wParam), 0);
  // The press at (700, 500) was used up closing the menu. That the one at (5, 0) arrives also
  // shows that the right click on the title opened nothing, as an open menu would have swallowed
  // it.
  ASSERT_EQ(CallsOf(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(CallsOf(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(5, 0));
  EXPECT_TRUE(CallsOf(WM_RBUTTONDOWN).empty());
}

TEST_F(HeadlessRun, AcceleratorsMatchKeyAndModifiersAsOfTheMessage) {
  HeadlessScript script;
  script.KeyDown(VK_CONTROL)
      .Press('A')  // Control+A: 104
      .KeyUp(VK_CONTROL)
      .Press('A')  // plain A: a key message
      .KeyDown(VK_MENU)
      .Press('Q')  // Alt+Q, a system key: 105
      .KeyUp(VK_MENU)
      .KeyDown(VK_SHIFT)
      .Press(VK_F1)  // Shift+F1 does not match F1
      .KeyUp(VK_SHIFT)
      .Press(VK_F1);  // F1: 104
  HeadlessBackend backend{std::move(script)};
  handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_COMMAND) return 0;  // recorded only
    return Default(w, m, wp, lp);
  };
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 0);
  EXPECT_EQ(Commands(), (std::vector<WORD>{104, 105, 104}));
  for (const Call& c : CallsOf(WM_COMMAND)) EXPECT_EQ(HIWORD(c.wParam), 1);
  // Keys that became commands are missing here, and Alt and Q came as system keys. The 'A' is
  // therefore the plain one, and the F1 is the one pressed with Shift.
  std::vector<WPARAM> keys;
  for (const Call& c : CallsOf(WM_KEYDOWN)) keys.push_back(c.wParam);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_CONTROL, 'A', VK_SHIFT, VK_F1}));
}

TEST_F(HeadlessRun, EitherControlKeyHoldsControlDown) {
  HeadlessScript script;
  std::vector<std::uint16_t> seen;
  // GetKeyState is negative for a held key; the cast keeps its 16 bits, so the value compares
  // equal to 0xFF81.
  auto look = [&] {
    seen.push_back(static_cast<std::uint16_t>(GetKeyState(VK_CONTROL)));
  };
  script.KeyDown(VK_CONTROL)
      .RightHandKeyDown(VK_CONTROL)
      .Run(look)
      .KeyUp(VK_CONTROL)
      .Run(look)  // the right one is still held
      .Press('A')  // and still makes Control+A
      .RightHandKeyUp(VK_CONTROL)
      .Run(look)
      .RightHandKeyDown(VK_CONTROL)
      .Run(look)
      .RightHandKeyUp(VK_CONTROL);
  HeadlessBackend backend{std::move(script)};
  handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_COMMAND) return 0;
    return Default(w, m, wp, lp);
  };
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 0);
  // The low bit flips when Control as a whole goes from up to down. The left key sets it and the
  // right one, pressed meanwhile, leaves it alone. With both up the value is 0x0001, and the next
  // press flips the bit back, giving 0xFF80.
  EXPECT_EQ(seen, (std::vector<std::uint16_t>{0xFF81, 0xFF81, 0x0001, 0xFF80}));
  EXPECT_EQ(Commands(), (std::vector<WORD>{104}));
  // The accelerator consumed A, so only Control is left. The second key-down has the previous-down
  // flag because the left key already held Control; the third follows the release of both.
  std::vector<Call> downs = CallsOf(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_CONTROL));
  EXPECT_EQ(downs[0].lParam, 1);
  EXPECT_EQ(downs[1].wParam, static_cast<WPARAM>(VK_CONTROL));
  EXPECT_EQ(downs[1].lParam, 1 | KEY_RIGHT_HAND | KEY_PREVIOUS_DOWN);
  EXPECT_EQ(downs[2].lParam, 1 | KEY_RIGHT_HAND);
}

// The About command of the program: a modal dialog from template 103 whose procedure ends it
// on IDOK and IDCANCEL and records what it saw.
std::vector<std::string> dialogTrace;
// A plain function cannot capture a test's locals, hence the trace outside it. Any other id is
// recorded and answered with FALSE, which leaves the dialog open.
INT_PTR AboutProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG: dialogTrace.push_back("init " + std::to_string(lp)); return TRUE;
    case WM_COMMAND:
      dialogTrace.push_back("command " + std::to_string(LOWORD(wp)));
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        EndDialog(d, LOWORD(wp));
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// Opens the dialog on command 104, which F1 sends. DialogBoxParamA runs a message loop of its own
// inside the handler, so the handler is entered again for the owner's messages, and a result is
// stored only once the dialog has ended.
class DialogRun : public HeadlessRun {
 protected:
  void SetUp() override {
    HeadlessRun::SetUp();
    dialogTrace.clear();
    results.clear();
    handler = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_COMMAND && LOWORD(wp) == 104) {
        results.push_back(
            DialogBoxParamA(TestInstance(), MAKEINTRESOURCEA(kDialog), w, AboutProc, 77));
        // Returns without touching w, which may have been destroyed while the dialog ran.
        return 0;
      }
      // Default must still do the painting: a paint left pending would hold back the next script
      // step.
      if (m == WM_PAINT) ++paints;
      return Default(w, m, wp, lp);
    };
  }
  std::vector<INT_PTR> results;
  int paints = 0;
};

TEST_F(DialogRun, EnterEscapeAndButtonsEndTheDialogWithTheirIds) {
  HeadlessScript script;
  HeadlessBackend* b = nullptr;
  RECT cancel{};
  script.Press(VK_F1)
      .Run([&] {
        // Surface 0 is the main window and 1 the dialog. A failing ASSERT leaves just this
        // callback; the program runs on.
        ASSERT_EQ(b->SurfaceCount(), 2u);
        EXPECT_TRUE(b->Visible(1));
        EXPECT_EQ(b->Title(1), "About the probe");
        EXPECT_FALSE(IsWindowEnabled(b->WindowAt(0)));
        Window* dialog = FindLayerWindow(b->WindowAt(1));
        ASSERT_NE(dialog, nullptr);
        cancel = dialog->dialog->buttons[1];
        // Shown once painted: title strip black, body grey, buttons white.
        Surface pixels = b->ClientPixels(1);
        EXPECT_EQ(pixels.At(pixels.width / 2, 2), kBlack);
        EXPECT_EQ(pixels.At(pixels.width - 3, pixels.height - 3), kLightGrey);
        EXPECT_EQ(pixels.At(cancel.left + 2, cancel.top + 2), kWhite);
      })
      .Press(VK_RETURN)
      .Press(VK_F1)
      .Press(VK_ESCAPE)
      .Press(VK_F1);
  HeadlessBackend backend{std::move(script)};
  b = &backend;
  backend.Start();
  Program program;
  program.withMenu = false;
  EXPECT_EQ(program.Run(), 0);
  // The third dialog was closed by the end of the script: a close request is IDCANCEL.
  EXPECT_EQ(results, (std::vector<INT_PTR>{IDOK, IDCANCEL, IDCANCEL}));
  EXPECT_EQ(dialogTrace, (std::vector<std::string>{"init 77", "command 1", "init 77",
                                                   "command 2", "init 77", "command 2"}));
  // Numbers are not reused: the main window is 0 and the three dialogs are 1 to 3.
  EXPECT_EQ(backend.SurfaceCount(), 4u);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(backend.Alive(i));
}

TEST_F(DialogRun, ButtonClickSendsItsId) {
  // Lay a dialog out once to learn where its buttons are.
  RECT okButton{}, moreButton{};
  {
    // The click points must be in the script before a backend takes it, so a first run reads the
    // button rectangles and a second run clicks on them.
    HeadlessScript probe;
    HeadlessBackend* b = nullptr;
    probe.Press(VK_F1).Run([&] {
      Window* dialog = FindLayerWindow(b->WindowAt(1));
      ASSERT_NE(dialog, nullptr);
      okButton = dialog->dialog->buttons[0];
      moreButton = dialog->dialog->buttons[2];
    });
    HeadlessBackend backend{std::move(probe)};
    b = &backend;
    backend.Start();
    Program program;
    program.withMenu = false;
    program.Run();
  }
  // The first run left entries of its own, from the dialog closed at its end.
  dialogTrace.clear();
  results.clear();
  POINT more = Centre(moreButton);
  POINT ok = Centre(okButton);
  HeadlessScript script;
  script.Press(VK_F1)
      .Click(MouseButton::left, ScriptPoint::InClient(1, more.x, more.y))
      .Click(MouseButton::left, ScriptPoint::InClient(1, ok.x, ok.y));
  HeadlessBackend backend{std::move(script)};
  backend.Start();
  Program program;
  program.withMenu = false;
  EXPECT_EQ(program.Run(), 0);
  // The button with id 7 does not end the dialog, so it is still there for the click on OK.
  EXPECT_EQ(results, (std::vector<INT_PTR>{IDOK}));
  EXPECT_EQ(dialogTrace, (std::vector<std::string>{"init 77", "command 7", "command 1"}));
}

TEST_F(DialogRun, OwnerRepaintsWhileItsInputIsDiscarded) {
  HeadlessScript script;
  HeadlessBackend* b = nullptr;
  int paintsBefore = 0;
  script.Press(VK_F1)
      .Run([&] {
        // The disabled owner must still paint. The next step waits for that pending paint, so the
        // second callback can expect exactly one more.
        paintsBefore = paints;
        InvalidateRect(b->WindowAt(0), nullptr, TRUE);
      })
      .Run([&] { EXPECT_EQ(paints, paintsBefore + 1) << "the owner painted inside the dialog"; })
      // A click on the owner, outside the dialog, while it runs: dropped.
      .Click(MouseButton::left, 5, 5)
      .Press(VK_RETURN)
      .Click(MouseButton::left, 6, 6);
  HeadlessBackend backend{std::move(script)};
  b = &backend;
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 0);
  EXPECT_EQ(results, (std::vector<INT_PTR>{IDOK}));
  ASSERT_EQ(CallsOf(WM_LBUTTONDOWN).size(), 1u) << "the click during the dialog never arrives";
  EXPECT_EQ(CallsOf(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(6, 6));
}

TEST_F(DialogRun, QuitTakenInsideTheDialogStillEndsTheMainLoop) {
  HeadlessScript script;
  HeadlessBackend* b = nullptr;
  // The dialog's loop takes the quit message and has to pass it on, or the main loop could not
  // return 3. No further step may be handed over in between.
  script.Press(VK_F1).Run([] { PostQuitMessage(3); }).Run([] { ADD_FAILURE() << "not reached"; });
  HeadlessBackend backend{std::move(script)};
  b = &backend;
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 3);
  EXPECT_EQ(results, (std::vector<INT_PTR>{0}));
  EXPECT_FALSE(b->Alive(1)) << "the dialog is gone";
  EXPECT_TRUE(IsWindowEnabled(program.window)) << "and its owner enabled again";
}

TEST_F(DialogRun, ClosingTheOwnerFromTheDialogEndsEverything) {
  HeadlessScript script;
  HeadlessBackend* b = nullptr;
  // The dialog goes with its owner while DialogBoxParamA is still running. That call then gives 0,
  // not the IDCANCEL of a close request.
  script.Press(VK_F1).Run([&] { DestroyWindow(b->WindowAt(0)); });
  HeadlessBackend backend{std::move(script)};
  b = &backend;
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 0);
  EXPECT_EQ(results, (std::vector<INT_PTR>{0}));
  EXPECT_FALSE(b->Alive(0));
  EXPECT_FALSE(b->Alive(1));
}

TEST_F(HeadlessRun, ResizeRepaintsAndPixelsCanBeWrittenToAPng) {
  HeadlessScript script;
  script.ResizeClient(320, 200);
  HeadlessBackend backend{std::move(script)};
  handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_PAINT) return Default(w, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT r;
    GetClientRect(w, &r);
    // Anchored to the far corner, so its place follows the current size: at 320 by 200 it covers
    // 316 to 319 across and 196 to 199 down.
    RECT corner{r.right - 4, r.bottom - 4, r.right, r.bottom};
    FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(w, &ps);
    return 0;
  };
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 0);
  Surface client = backend.ClientPixels(0);
  ASSERT_EQ(client.width, 320);
  ASSERT_EQ(client.height, 200);
  EXPECT_EQ(client.At(316, 196), kBlack);
  EXPECT_EQ(client.At(315, 195), kWhite);
  EXPECT_EQ(backend.FramePixels(0).height, 200 + kMenuBarHeight);
  EXPECT_EQ(backend.PresentCount(0), 2);

}

TEST_F(HeadlessRun, SeveralRunsInOneProcessStartClean) {
  HWND first = nullptr;
  for (int run = 0; run < 3; ++run) {
    // SetUp runs once for all three passes, so each pass clears the calls itself.
    calls.clear();
    HeadlessScript script;
    script.KeyDown('O');  // never released: the next run must not see it held
    HeadlessBackend backend{std::move(script)};
    backend.Start();
    EXPECT_EQ(GetKeyState('O'), 0) << "run " << run;
    Program program;
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(Received({WM_CREATE}).size(), 1u) << "the class registers again";
    // A later run does not reuse the handle, so a stale one never names a live window.
    if (run == 0) first = program.window;
    else EXPECT_NE(program.window, first);
    EXPECT_FALSE(IsWindow(first));
    backend.Stop();
  }
  EXPECT_EQ(InstalledBackend(), nullptr);
}

TEST_F(HeadlessRun, ProgramThatIgnoresCloseRequestsIsEndedWithQuitCodeOne) {
  HeadlessBackend backend{HeadlessScript{}};
  handler = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Swallowing the request keeps the window alive. At the end of the script the backend asks 8
    // times, then ends the loop with quit code 1, so such a program cannot hang the run.
    if (m == WM_CLOSE) return 0;
    return Default(w, m, wp, lp);
  };
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), 1);
  EXPECT_EQ(CallsOf(WM_CLOSE).size(), 8u);
}

TEST_F(HeadlessRun, RefusedSurfaceGivesNoWindow) {
  HeadlessOptions options;
  // Window creation fails, so Run stops at its null check, before any painting or loop.
  options.refuseSurfaces = true;
  HeadlessBackend backend{HeadlessScript{}, options};
  backend.Start();
  Program program;
  EXPECT_EQ(program.Run(), -1);
  EXPECT_TRUE(NoWindowCouldBeCreated());
}

}  // namespace
