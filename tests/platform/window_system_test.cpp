// Message, paint, key-state and lifetime rules of the window layer, on a back end driven by hand.

#include "platform/window_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/menu_bar.h"
#include "tests/platform/window_test_support.h"

namespace {

using namespace window_test;

// Gives each test a fresh back end driven by hand. A test queues back-end events, runs the message
// calls itself, and then reads the recorded window procedure calls, the key states and the pixels
// that were presented.
class WindowLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorded calls and the handler live outside the fixture, so what an earlier test left
    // there has to go first.
    calls.clear();
    handler = nullptr;
    InstallBackend(&backend);
  }
  void TearDown() override {
    // The layer was given a pointer to a member of this fixture, so it has to let go before the
    // fixture is destroyed.
    InstallBackend(nullptr);
    // Tests set lambdas that capture their own locals by reference; one kept beyond its test would
    // refer to variables that are gone.
    handler = nullptr;
  }

  // Takes every waiting message and dispatches it; stops at the quit message.
  void Drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // PeekMessageA returns TRUE for WM_QUIT as for other messages, so the quit has to be told by
      // its number.
      if (m.message == WM_QUIT) {
        sawQuit = true;
        quitCode = static_cast<int>(m.wParam);
        return;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }

  // Back-end events name a surface and not a window handle; this gives the id to put in them.
  SurfaceId IdOf(HWND w) { return backend.Of(w).id; }

  ManualBackend backend;
  bool sawQuit = false;
  // Starts at -1 so that an exit code of 0 shows that a quit was really taken.
  int quitCode = -1;
};

TEST_F(WindowLayer, DefaultWindowHasAnInvalid800By600ClientCentredOnTheScreen) {
  RegisterTestClass();
  HWND w = MakeWindow();
  ASSERT_NE(w, nullptr);
  RECT r;
  ASSERT_TRUE(GetClientRect(w, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 800);
  EXPECT_EQ(r.bottom, 600);
  const SurfaceDescription& wanted = backend.Of(w).wanted;
  // With the 1280 x 1024 screen the origin comes to (240, 212).
  EXPECT_EQ(wanted.x, (1280 - 800) / 2);
  EXPECT_EQ(wanted.y, (1024 - 600) / 2);
  EXPECT_EQ(wanted.title, "Test window");
  EXPECT_TRUE(wanted.resizable);
  EXPECT_NE(wanted.icon, nullptr);
  // WM_CREATE is sent from inside the creation, so it is recorded although no message has been
  // taken yet.
  EXPECT_EQ(Received({WM_CREATE}).size(), 1u);

  MSG m;
  // A new visible window is invalid as a whole: the paint is there without any call to
  // InvalidateRect.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, w);
}

TEST_F(WindowLayer, DefaultWindowFitsASmallScreenAndLeavesRoomForTheMenuBar) {
  // Smaller than the 800 x 600 default in both directions, so the window has to shrink to the
  // screen.
  backend.screen = {0, 0, 640, 480};
  RegisterTestClass(CS_HREDRAW | CS_VREDRAW, true);
  HWND w = MakeWindow();
  RECT r;
  ASSERT_TRUE(GetClientRect(w, &r));
  EXPECT_EQ(r.right, 640);
  // The bar is taken out of the client area: the surface is 480 high, and the client area starts
  // below the bar and has the rest.
  EXPECT_EQ(r.bottom, 480 - kMenuBarHeight);
  EXPECT_EQ(backend.Of(w).wanted.clientTop, kMenuBarHeight);
  EXPECT_EQ(backend.Of(w).wanted.height, 480);
}

// Creation fails in two separate ways: an unregistered class while a back end is there, and a
// registered class while none is. Both give a null handle.
TEST_F(WindowLayer, UnknownClassOrNoBackEndGivesNoWindow) {
  EXPECT_EQ(CreateWindowExA(0, "nothing", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_TRUE(NoWindowCouldBeCreated());
  InstallBackend(nullptr);
  RegisterTestClass();
  EXPECT_EQ(MakeWindow(), nullptr);
}

// The key table follows the messages the program takes, not the events the back end reports. A
// program that reads GetKeyState while it handles a message therefore sees the keys as they were
// at that message.
TEST_F(WindowLayer, KeyStateChangesOnlyWhenTheKeyMessageIsTaken) {
  RegisterTestClass();
  HWND w = MakeWindow();
  UpdateWindow(w);
  backend.pending = {Key(true, 'O')};
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(GetKeyState('O'), 0) << "a peek leaves the key state alone";
  // The first peek left the message in the queue; a second look at it must not count the press
  // either.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(GetKeyState('O'), 0);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.hwnd, w);
  SHORT down = GetKeyState('O');
  // 0xFF81 is a held key with its toggle bit set: the high bits make the SHORT negative, and bit 0
  // is the toggle.
  EXPECT_EQ(static_cast<std::uint16_t>(down), 0xFF81u);
  EXPECT_LT(down, 0);
  // Bit 7 is set as well, so a test with a mask such as 0x80 finds the held key just as a test of
  // the sign does.
  EXPECT_EQ(down & 0xF0, 0x80);

  backend.pending = {Key(false, 'O')};
  // The release obeys the same rule: while it is only peeked, the key still reads held.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(static_cast<std::uint16_t>(GetKeyState('O')), 0xFF81u);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_KEYUP);
  EXPECT_EQ(GetKeyState('O'), 0x0001) << "released, toggle bit set";
  EXPECT_EQ(GetKeyState('O') & 0xF0, 0);
}

TEST_F(WindowLayer, ToggleBitFlipsOnPressesNotOnRepeats) {
  RegisterTestClass();
  MakeWindow();
  // Worked through: the first press turns the toggle on (0xFF81), the repeat leaves it, the
  // release keeps it (0x0001). The next press turns it off (0xFF80), its release gives 0, and the
  // last press turns it on again.
  struct Step {
    bool down;
    std::uint16_t expected;
  } steps[] = {{true, 0xFF81}, {true, 0xFF81}, {false, 0x0001},
               {true, 0xFF80}, {false, 0x0000}, {true, 0xFF81}};
  for (const Step& s : steps) {
    backend.pending = {Key(s.down, VK_SHIFT)};
    MSG m;
    // The range holds only key messages, so the window's waiting paint cannot be returned in place
    // of the key.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_SYSKEYUP, PM_REMOVE));
    EXPECT_EQ(static_cast<std::uint16_t>(GetKeyState(VK_SHIFT)), s.expected);
  }
}

TEST_F(WindowLayer, KeyMessagesCarryPreviousStateAndSystemKeysAreSeparate) {
  RegisterTestClass();
  MakeWindow();
  // The paint is done first. MakeWindow's result was not kept, so the handle is read from the
  // recorded WM_CREATE.
  UpdateWindow(CallsOf(WM_CREATE).front().window);
  backend.pending = {Key(true, 'A'),   Key(true, 'A'),      Key(false, 'A'),
                     Key(true, VK_F10), Key(false, VK_F10), Key(true, VK_MENU),
                     Key(true, 'A'),   Key(false, 'A'),     Key(false, VK_MENU)};
  // The 1 in each lParam is the repeat count. F10 is a system key even without Alt, so it has no
  // KEY_ALT_DOWN. Alt's own press carries that flag, but its release does not, as Alt is up by
  // then.
  struct Expected {
    UINT message;
    WPARAM key;
    LPARAM lParam;
  } expected[] = {
      {WM_KEYDOWN, 'A', 1},
      {WM_KEYDOWN, 'A', 1 | KEY_PREVIOUS_DOWN},
      {WM_KEYUP, 'A', 1 | KEY_PREVIOUS_DOWN | KEY_RELEASED},
      {WM_SYSKEYDOWN, VK_F10, 1},
      {WM_SYSKEYUP, VK_F10, 1 | KEY_PREVIOUS_DOWN | KEY_RELEASED},
      {WM_SYSKEYDOWN, VK_MENU, 1 | KEY_ALT_DOWN},
      {WM_SYSKEYDOWN, 'A', 1 | KEY_ALT_DOWN},
      {WM_SYSKEYUP, 'A', 1 | KEY_ALT_DOWN | KEY_PREVIOUS_DOWN | KEY_RELEASED},
      {WM_SYSKEYUP, VK_MENU, 1 | KEY_PREVIOUS_DOWN | KEY_RELEASED},
  };
  for (const Expected& e : expected) {
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_SYSKEYUP, PM_REMOVE));
    EXPECT_EQ(m.message, e.message);
    EXPECT_EQ(m.wParam, e.key);
    EXPECT_EQ(m.lParam, e.lParam) << "message " << m.message << " key " << m.wParam;
  }
}

TEST_F(WindowLayer, PeekNeverWaitsAndGetWaitsForTheBackEnd) {
  RegisterTestClass();
  HWND w = MakeWindow();
  UpdateWindow(w);
  MSG m;
  // Each peek pumps the back end once and returns at once when nothing came; making and updating
  // the window pumped nothing, so the count is exactly 3.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(backend.waits, 0);
  EXPECT_EQ(backend.pumps, 3);

  // Two waits that bring nothing, then a key: GetMessageA must go back to waiting after an empty
  // wake-up and return only at the third.
  backend.waitEvents = {{}, {}, {Key(true, 'P', IdOf(w))}};
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('P'));
  EXPECT_EQ(backend.waits, 3);
}

// Pins the order in which messages are taken: posted ones, then input, then a paint when nothing
// else is left. A burst of input is thus handled before the window is drawn once.
TEST_F(WindowLayer, PaintComesOnlyWhenNothingElseWaitsAndItsPaintValidates) {
  RegisterTestClass();
  HWND w = MakeWindow();
  constexpr UINT kFirst = 0x0400;
  PostMessageA(w, kFirst, 1, 0);
  PostMessageA(w, kFirst + 1, 2, 0);
  backend.pending = {Key(true, 'X')};
  std::vector<UINT> order;
  MSG m;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    order.push_back(m.message);
    // Leaving the paint undispatched keeps the window invalid, since taking the message does not
    // validate anything.
    if (m.message != WM_PAINT) DispatchMessageA(&m);
  }
  // The undispatched paint stays until the window is validated.
  EXPECT_EQ(order, (std::vector<UINT>{kFirst, kFirst + 1, WM_KEYDOWN, WM_PAINT}));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  DispatchMessageA(&m);  // DefWindowProcA validates
  // The default handling made the window valid, so no further paint is made up for it.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowLayer, HiddenWindowsGetNoPaint) {
  RegisterTestClass();
  // Style 0 lacks WS_VISIBLE, so the window starts hidden. It is invalid all the same, and the
  // paint appears as soon as it is shown.
  HWND w = CreateWindowExA(0, "test", "hidden", 0, 0, 0, 100, 100, nullptr, nullptr,
                           TestInstance(), nullptr);
  ASSERT_NE(w, nullptr);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  ShowWindow(w, SW_SHOW);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
}

TEST_F(WindowLayer, EraseComesInsideBeginPaintOnlyWhenAskedAndPixelsAreShownOnceAfterEndPaint) {
  RegisterTestClass();
  HWND w = MakeWindow(200, 100);
  std::vector<std::string> trace;
  // The number of presents seen when the erase came, or -1 when the current paint had no erase.
  int presentsAtErase = -1;
  handler = [&](HWND hw, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_ERASEBKGND) {
      trace.push_back("erase");
      presentsAtErase = backend.Of(hw).presents;
      // The default handling fills the client area with the class brush; without it the white
      // pixels checked below would not be drawn.
      return Default(hw, msg, wp, lp);
    }
    if (msg != WM_PAINT) return Default(hw, msg, wp, lp);
    trace.push_back("paint");
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hw, &ps);
    trace.push_back("begun");
    if (presentsAtErase >= 0) {
      // No present between the erase and the end of BeginPaint: the blank background must not be
      // shown by itself, or the window would flicker.
      EXPECT_EQ(backend.Of(hw).presents, presentsAtErase);
    }
    // Forgotten before the next paint, which may come without an erase and would otherwise be
    // compared with an old count.
    presentsAtErase = -1;
    RECT square{10, 10, 20, 20};
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(hw, &ps);
    trace.push_back("ended");
    return 0;
  };
  UpdateWindow(w);
  // The erase stands between "paint" and "begun" because BeginPaint sends it itself.
  EXPECT_EQ(trace, (std::vector<std::string>{"paint", "erase", "begun", "ended"}));
  ManualBackend::Made& made = backend.Of(w);
  // The erase and the drawing reach the screen together, in one present after EndPaint.
  EXPECT_EQ(made.presents, 1);
  EXPECT_EQ(made.shown.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(made.shown.At(10, 10), 0x000000u);
  // FillRect leaves out the right and bottom edges: 19 is the last black column and row, and 20 is
  // white again.
  EXPECT_EQ(made.shown.At(19, 19), 0x000000u);
  EXPECT_EQ(made.shown.At(20, 20), 0xFFFFFFu);

  trace.clear();
  UpdateWindow(w);
  EXPECT_TRUE(trace.empty()) << "nothing invalid, nothing painted";

  // FALSE asks for no erase, so the trace has no "erase", though the paint and its present still
  // happen.
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(trace, (std::vector<std::string>{"paint", "begun", "ended"}));
  EXPECT_EQ(made.presents, 2);

  // The class brush covers what the last paint left.
  handler = nullptr;
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(backend.Of(w).shown.At(15, 15), 0xFFFFFFu);
}

TEST_F(WindowLayer, PaintRectangleIsTheUnionOfTheInvalidatedParts) {
  RegisterTestClass();
  HWND w = MakeWindow(300, 200);
  UpdateWindow(w);
  RECT a{10, 20, 30, 40};
  RECT b{50, 5, 400, 25};  // beyond the client area on the right
  // The two parts share no pixel, yet the paint gets one rectangle round both: left 10 and bottom
  // 40 from a, top 5 and right 400 from b, the last cut to the client width of 300.
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  RECT seen{};
  // Starts as TRUE so that the FALSE checked below can only have come from BeginPaint.
  BOOL erase = TRUE;
  handler = [&](HWND hw, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg != WM_PAINT) return Default(hw, msg, wp, lp);
    PAINTSTRUCT ps;
    BeginPaint(hw, &ps);
    seen = ps.rcPaint;
    erase = ps.fErase;
    EndPaint(hw, &ps);
    return 0;
  };
  UpdateWindow(w);
  EXPECT_EQ(seen.left, 10);
  EXPECT_EQ(seen.top, 5);
  EXPECT_EQ(seen.right, 300);
  EXPECT_EQ(seen.bottom, 40);
  EXPECT_FALSE(erase);
}

TEST_F(WindowLayer, ResizeOfARedrawClassRepaintsEverythingWithErase) {
  // With the redraw styles a size change invalidates the whole client area. Without them only the
  // new part is invalid: growing from 200 to 250 wide gives the strip from 200 to 250, and
  // shrinking gives nothing.
  struct Case {
    UINT style;
    LONG width, height;
    RECT expected;
  } cases[] = {
      {CS_HREDRAW | CS_VREDRAW, 250, 150, {0, 0, 250, 150}},
      {CS_HREDRAW | CS_VREDRAW, 150, 100, {0, 0, 150, 100}},
      {0, 250, 100, {200, 0, 250, 100}},
      {0, 150, 80, {0, 0, 0, 0}},  // smaller: nothing new to paint
  };
  for (const Case& c : cases) {
    InstallBackend(&backend);
    // The counts below are for one case, so the calls of the case before have to go.
    calls.clear();
    RegisterTestClass(c.style);
    HWND w = MakeWindow(200, 100);
    UpdateWindow(w);
    // The back end reports the new size as an event; the layer then changes the client area and
    // sends WM_SIZE while Drain runs.
    BackendEvent e;
    e.kind = BackendEvent::Kind::resize;
    e.surface = IdOf(w);
    e.width = c.width;
    e.height = c.height;
    backend.pending = {e};
    RECT paint{};
    BOOL erased = FALSE;
    bool painted = false;
    handler = [&](HWND hw, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg != WM_PAINT) return Default(hw, msg, wp, lp);
      PAINTSTRUCT ps;
      BeginPaint(hw, &ps);
      painted = true;
      paint = ps.rcPaint;
      EndPaint(hw, &ps);
      return 0;
    };
    Drain();
    handler = nullptr;
    ASSERT_EQ(CallsOf(WM_SIZE).size(), 1u) << c.style;
    // The new client width is in the low word and the height in the high word.
    EXPECT_EQ(CallsOf(WM_SIZE)[0].lParam, MAKELPARAM(c.width, c.height));
    RECT r;
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, c.width);
    EXPECT_EQ(r.bottom, c.height);
    // An empty expected rectangle stands for no paint at all.
    bool expectPaint = c.expected.right > c.expected.left;
    EXPECT_EQ(painted, expectPaint) << c.style << " " << c.width;
    if (expectPaint) {
      EXPECT_EQ(paint.left, c.expected.left);
      EXPECT_EQ(paint.top, c.expected.top);
      EXPECT_EQ(paint.right, c.expected.right);
      EXPECT_EQ(paint.bottom, c.expected.bottom);
      // The exposed strip is erased too, so the count is the same with and without the redraw
      // styles.
      EXPECT_EQ(Received({WM_ERASEBKGND}).size(), 2u) << "first paint and the resize";
    }
    (void)erased;
  }
}

TEST_F(WindowLayer, CloseDestroysAndDestroyPostsTheQuit) {
  RegisterTestClass();
  HWND w = MakeWindow();
  UpdateWindow(w);
  // Looked up while the window lives, because alive is read after the window is gone.
  ManualBackend::Made& made = backend.Of(w);
  backend.pending.push_back(BackendEvent{BackendEvent::Kind::close, made.id});
  Drain();
  // The close event arrives as WM_CLOSE, whose default handling destroys the window; WM_DESTROY
  // follows, and the quit posted then is what stops Drain.
  EXPECT_EQ(Received({WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_TRUE(sawQuit);
  EXPECT_EQ(quitCode, 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(made.alive);
}

TEST_F(WindowLayer, DestroyedHandleIsASafeNoOpEverywhere) {
  RegisterTestClass();
  HWND w = MakeWindow();
  PostMessageA(w, WM_COMMAND, 1, 0);  // queued before the window dies: dropped
  // A message taken before the destruction and dispatched after it, as can happen when one handler
  // destroys a window that another message was meant for.
  MSG stale{};
  stale.hwnd = w;
  stale.message = WM_COMMAND;
  ASSERT_TRUE(DestroyWindow(w));
  // Drops the WM_CREATE and WM_DESTROY of the window's normal life, so that the last check covers
  // only what the dead handle caused.
  calls.clear();
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(ShowWindow(w, SW_SHOW));
  EXPECT_FALSE(UpdateWindow(w));
  EXPECT_FALSE(InvalidateRect(w, nullptr, TRUE));
  RECT r{1, 2, 3, 4};
  EXPECT_FALSE(GetClientRect(w, &r));
  PAINTSTRUCT ps;
  EXPECT_EQ(BeginPaint(w, &ps), nullptr);
  EXPECT_FALSE(EndPaint(w, &ps));
  POINT p{5, 5};
  EXPECT_FALSE(ScreenToClient(w, &p));
  EXPECT_FALSE(ClientToScreen(w, &p));
  // A failed conversion leaves the point as it was.
  EXPECT_EQ(p.x, 5);
  EXPECT_FALSE(PostMessageA(w, WM_COMMAND, 2, 0));
  EXPECT_EQ(SendMessageA(w, WM_COMMAND, 3, 0), 0);
  EXPECT_EQ(DispatchMessageA(&stale), 0);
  EXPECT_EQ(DefWindowProcA(w, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(EnableWindow(w, FALSE));
  EXPECT_FALSE(MoveWindow(w, 0, 0, 10, 10, TRUE));
  EXPECT_FALSE(EndDialog(w, 1));
  EXPECT_EQ(TranslateAcceleratorA(w, LoadAcceleratorsA(TestInstance(), MAKEINTRESOURCEA(109)),
                                  &stale),
            0);
  MSG m;
  // Only the quit from the destruction is left: the WM_COMMAND posted before it was dropped with
  // its window.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(calls.empty());

  // A later window gets a new handle, never the dead one.
  HWND next = MakeWindow();
  // If the value were used again, code still holding the old handle would act on the new window.
  EXPECT_NE(next, w);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowLayer, TheCreationParameterReachesWmCreateAndAUserValueStaysWithItsWindow) {
  RegisterTestClass();
  int first = 0, second = 0;
  void* created = nullptr;
  handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CREATE) {
      // During WM_CREATE lParam points to the creation data, and lpCreateParams is the last
      // argument of CreateWindowExA. Storing it as the user value ties an object to its window.
      created = reinterpret_cast<const CREATESTRUCTA*>(lp)->lpCreateParams;
      SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    return Default(w, m, wp, lp);
  };
  HWND a = CreateWindowExA(0, "test", "a", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, &first);
  // Already set when the creation returns, since WM_CREATE is sent and not posted.
  EXPECT_EQ(created, &first);
  HWND b = CreateWindowExA(0, "test", "b", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, &second);
  EXPECT_EQ(GetWindowLongPtrA(a, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&first));
  EXPECT_EQ(GetWindowLongPtrA(b, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&second));
  // Setting a value returns the one it replaces.
  EXPECT_EQ(SetWindowLongPtrA(a, GWLP_USERDATA, 7), reinterpret_cast<LONG_PTR>(&first));
  EXPECT_EQ(GetWindowLongPtrA(a, GWLP_USERDATA), 7);
  EXPECT_EQ(GetWindowLongPtrA(a, 0), 0);  // no other index
  // An index that is not supported returns 0 and must not touch the user value, which the next
  // line reads again.
  EXPECT_EQ(SetWindowLongPtrA(a, 0, 9), 0);
  EXPECT_EQ(GetWindowLongPtrA(a, GWLP_USERDATA), 7);
  LONG_PTR duringDestroy = 0;
  handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // The value can still be read during WM_DESTROY, so a handler can find its object there to
    // clean up. Once DestroyWindow has returned it reads as 0.
    if (m == WM_DESTROY) duringDestroy = GetWindowLongPtrA(w, GWLP_USERDATA);
    return Default(w, m, wp, lp);
  };
  DestroyWindow(a);
  EXPECT_EQ(duringDestroy, 7);
  EXPECT_EQ(GetWindowLongPtrA(a, GWLP_USERDATA), 0);
  EXPECT_EQ(SetWindowLongPtrA(a, GWLP_USERDATA, 8), 0);
  // Destroying one window leaves the other one's value alone.
  EXPECT_EQ(GetWindowLongPtrA(b, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&second));
}

TEST_F(WindowLayer, APaintLeftByAnExceptionHasItsDeviceContextReleasedByTheReset) {
  RegisterTestClass();
  HWND w = MakeWindow();
  const LOGPEN description{PS_SOLID, POINT{1, 1}, RGB(1, 2, 3)};
  HPEN pen = CreatePenIndirect(&description);
  handler = [&](HWND window, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_PAINT) return Default(window, m, wp, lp);
    PAINTSTRUCT paint;
    // The pen is selected into the paint's device context, which makes it a witness: it cannot be
    // deleted until that context is released.
    SelectObject(BeginPaint(window, &paint), pen);
    // Leaves the handler between BeginPaint and EndPaint, so EndPaint never runs and the paint
    // stays open.
    throw std::runtime_error("no memory left for the paint");
  };
  EXPECT_THROW(UpdateWindow(w), std::runtime_error);
  EXPECT_FALSE(DeleteObject(pen)) << "still selected into the paint's device context";
  // Removing the back end resets the layer, which also gives up device contexts of paints that
  // were not ended.
  InstallBackend(nullptr);
  EXPECT_TRUE(DeleteObject(pen)) << "the reset released the device context";
}

TEST_F(WindowLayer, InputForADisabledWindowIsDiscardedNotDeferred) {
  RegisterTestClass();
  HWND w = MakeWindow();
  UpdateWindow(w);
  SurfaceId id = IdOf(w);
  backend.pending = {Button(true, MouseButton::left, id, 5, 5)};
  MSG m;
  // The peek moves the press into the layer's queue. The test thus covers both a press queued
  // before the window was disabled and input that arrives afterwards.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));  // queued while enabled
  EnableWindow(w, FALSE);
  backend.pending = {Button(false, MouseButton::left, id, 5, 5), Key(true, 'K', id)};
  // Both kinds are thrown away on this call. If they were kept, a click made while a dialog was
  // open would act on its owner once the dialog closed.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EnableWindow(w, TRUE);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "nothing comes back later";
  // The press was never taken as a message, so by the key-table rule the button never read as
  // held.
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x80, 0);
}

TEST_F(WindowLayer, MouseButtonsArriveAsPressesAtClientPositionsBelowTheMenuBar) {
  RegisterTestClass(CS_HREDRAW | CS_VREDRAW, true);
  HWND w = MakeWindow();
  UpdateWindow(w);
  SurfaceId id = IdOf(w);
  LONG bar = kMenuBarHeight;
  // Events carry surface positions, which include the menu bar: y = bar + 40 is client y = 40, and
  // y = bar is the first client row.
  backend.pending = {Button(true, MouseButton::left, id, 30, bar + 40),
                     Button(false, MouseButton::left, id, 30, bar + 40),
                     Button(true, MouseButton::left, id, 30, bar + 40),
                     Button(false, MouseButton::left, id, 30, bar + 40),
                     Button(true, MouseButton::right, id, 0, bar),
                     Button(false, MouseButton::right, id, 0, bar),
                     Button(true, MouseButton::middle, id, 7, bar + 8)};
  Drain();
  std::vector<UINT> mouse = Received({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                      WM_MBUTTONDOWN});
  // Two quick clicks come as two plain presses; no double-click message takes the place of the
  // second.
  EXPECT_EQ(mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                      WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN}));
  EXPECT_EQ(CallsOf(WM_LBUTTONDOWN)[1].lParam, MAKELPARAM(30, 40));
  // wParam names the buttons held, and the button just pressed counts as one of them.
  EXPECT_EQ(CallsOf(WM_LBUTTONDOWN)[0].wParam, MK_LBUTTON);
  EXPECT_EQ(CallsOf(WM_RBUTTONDOWN)[0].lParam, MAKELPARAM(0, 0));
  EXPECT_EQ(CallsOf(WM_MBUTTONDOWN)[0].lParam, MAKELPARAM(7, 8));
}

// Which of the three buttons read pressed, as a bit each (left 1, right 2, middle 4).
int ButtonsHeld() {
  return (GetKeyState(VK_LBUTTON) < 0 ? 1 : 0) | (GetKeyState(VK_RBUTTON) < 0 ? 2 : 0) |
         (GetKeyState(VK_MBUTTON) < 0 ? 4 : 0);
}

TEST_F(WindowLayer, PressesOnTheMenuBarReadAsTheirOwnButtonAndTheirReleasesCount) {
  RegisterTestClass(CS_HREDRAW | CS_VREDRAW, true);
  HWND w = MakeWindow();
  UpdateWindow(w);
  SurfaceId id = IdOf(w);
  // On the bar, right of every title: a press there opens nothing.
  const LONG x = 700;
  const LONG y = kMenuBarHeight / 2;
  // A press on the bar arrives as a non-client message, which is a different number for each
  // button; held uses the bits of ButtonsHeld.
  struct Case {
    MouseButton button;
    UINT message;
    int held;
  } cases[] = {{MouseButton::left, WM_NCLBUTTONDOWN, 1},
               {MouseButton::right, WM_NCRBUTTONDOWN, 2},
               {MouseButton::middle, WM_NCMBUTTONDOWN, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << static_cast<int>(c.button));
    calls.clear();
    // Handed over one at a time, as the headless back end does.
    backend.pending = {Button(true, c.button, id, x, y)};
    Drain();
    EXPECT_EQ(ButtonsHeld(), c.held) << "the press reads as its own button";
    ASSERT_EQ(CallsOf(c.message).size(), 1u);
    // The position is the one in the event, with no bar subtracted, unlike in the client messages.
    EXPECT_EQ(CallsOf(c.message)[0].lParam, MAKELPARAM(x, y));
    backend.pending = {Button(false, c.button, id, x, y)};
    Drain();
    EXPECT_EQ(ButtonsHeld(), 0) << "the release counts though no one receives it";

    // Both in one pump, as SDL may hand them over: the release still comes after the press.
    backend.pending = {Button(true, c.button, id, x, y), Button(false, c.button, id, x, y)};
    Drain();
    EXPECT_EQ(ButtonsHeld(), 0);
    EXPECT_EQ(Received({WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP}), std::vector<UINT>{})
        << "no release reaches the window";
  }
}

TEST_F(WindowLayer, PickingFromTheMenuLeavesNoButtonHeld) {
  RegisterTestClass(CS_HREDRAW | CS_VREDRAW, true);
  HWND w = MakeWindow();
  UpdateWindow(w);
  SurfaceId id = IdOf(w);
  // The test finds the titles and rows with the same layout functions and menu data that it gives
  // the window, so it does not depend on the font's widths.
  const MenuResource menu = TestResources().menus[kMenu];
  const RECT file = MenuTitleRect(menu, 0);
  const RECT popup = MenuPopupRect(menu, 0);
  const POINT title{file.left + 4, kMenuBarHeight / 2};
  // The rows start one pixel below the pop-up's top, so half a row further down is the middle of
  // the first row.
  const POINT about{popup.left + 4, popup.top + 1 + kMenuRowHeight / 2};  // item 104
  // The title opens the pop-up, the middle button closes it, the title opens it again and
  // the item is picked; every release falls on the bar or the open pop-up.
  for (const auto& [button, at] : {std::pair{MouseButton::left, title},
                                   std::pair{MouseButton::middle, POINT{700, 5}},
                                   std::pair{MouseButton::left, title},
                                   std::pair{MouseButton::left, about}}) {
    backend.pending = {Button(true, button, id, at.x, at.y), Button(false, button, id, at.x, at.y)};
    Drain();
    // Checked after each click, because a release lost on the bar or the pop-up would leave its
    // button reading as held from then on.
    EXPECT_EQ(ButtonsHeld(), 0);
  }
  std::vector<WPARAM> commands;
  for (const Call& c : CallsOf(WM_COMMAND)) commands.push_back(c.wParam);
  // Opening, closing and reopening the pop-up send no command; only the pick does.
  EXPECT_EQ(commands, std::vector<WPARAM>{MAKEWPARAM(104, 0)}) << "one pick, after one reopening";
}

// The main loop's steps for whatever waits now, accelerators translated.
void DrainWithAccelerators(HACCEL accelerators) {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    // A key that matches an accelerator becomes WM_COMMAND and is not dispatched as well, so the
    // window never sees its key press. Unlike Drain, this loop does not stop at a quit.
    if (!TranslateAcceleratorA(m.hwnd, accelerators, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
}

// An open pop-up of the test menu, and where its parts lie (surface coordinates).
class OpenMenu : public WindowLayer {
 protected:
  void SetUp() override {
    // The base installs the back end, without which no window can be made.
    WindowLayer::SetUp();
    RegisterTestClass(CS_HREDRAW | CS_VREDRAW, true);
    w = MakeWindow();
    // Gets the first paint done, so that a presented frame exists and later ones come from the
    // menu.
    UpdateWindow(w);
    id = IdOf(w);
    accelerators = LoadAcceleratorsA(TestInstance(), MAKEINTRESOURCEA(kAccelerators));
  }

  // A press and release of button at surface point (x, y), in one pump or handed over one at
  // a time as the headless back end does.
  std::vector<BackendEvent> ClickAt(LONG x, LONG y, MouseButton button = MouseButton::left) {
    return {Button(true, button, id, x, y), Button(false, button, id, x, y)};
  }
  void Open(int popup = 0) {
    const RECT title = MenuTitleRect(menu, popup);
    // Press and release go in one at a time, so the release meets a pop-up that is already open.
    for (const BackendEvent& e : ClickAt(title.left + 4, kMenuBarHeight / 2)) {
      backend.pending = {e};
      DrainWithAccelerators(accelerators);
    }
    // In a helper a failed ASSERT leaves only the helper; the calling test goes on.
    ASSERT_EQ(ShownPopup(), popup);
    // The messages of the opening click are dropped, so a test sees only what came after the
    // pop-up opened.
    calls.clear();
  }
  // The pop-up the last presented frame shows open (its title cell is black), or -1.
  int ShownPopup() {
    const Surface& shown = backend.Of(w).shown;
    for (int i = 0; i < static_cast<int>(menu.popups.size()); ++i) {
      const RECT title = MenuTitleRect(menu, i);
      // The mask ignores the pixel's top byte. The point lies just inside the title's corner,
      // clear of the lettering.
      if ((shown.At(title.left + 1, 1) & 0xFFFFFF) == 0) return i;
    }
    return -1;
  }
  void Hand(std::vector<BackendEvent> events) {
    // Replaces the whole pending list, so the events of one call arrive in the same pump; a caller
    // that wants them apart calls once for each.
    backend.pending.assign(events.begin(), events.end());
    DrainWithAccelerators(accelerators);
  }

  const MenuResource menu = TestResources().menus[kMenu];
  HWND w = nullptr;
  SurfaceId id = 0;
  HACCEL accelerators = nullptr;
};

// WM_COMMAND is in the list because accelerators turn keys into commands, and an open pop-up must
// hold those back too.
const std::vector<UINT> kKeyMessages = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN,
                                        WM_SYSKEYUP, WM_COMMAND};

TEST_F(OpenMenu, TakesEveryKeyUntilEscapeClosesIt) {
  Open();
  // A letter, F1 and Ctrl+A (accelerators of command 104), Alt+Q (of 105): the menu's, and
  // the pop-up stays; the key table still follows them.
  Hand({Key(true, 'O', id)});
  EXPECT_LT(GetKeyState('O'), 0) << "the letter reads held while the menu has it";
  Hand({Key(false, 'O', id), Key(true, VK_F1, id), Key(false, VK_F1, id),
        Key(true, VK_CONTROL, id), Key(true, 'A', id), Key(false, 'A', id),
        Key(false, VK_CONTROL, id), Key(true, VK_MENU, id), Key(true, 'Q', id),
        Key(false, 'Q', id), Key(false, VK_MENU, id), Key(true, VK_RETURN, id),
        Key(false, VK_RETURN, id)});
  // No command either: while the pop-up is open the accelerators do not apply.
  EXPECT_EQ(Received(kKeyMessages), std::vector<UINT>{});
  EXPECT_GE(GetKeyState('O'), 0);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(ShownPopup(), 0);

  // Escape closes it; Escape's own release and every key after it reach the window again.
  Hand({Key(true, VK_ESCAPE, id)});
  EXPECT_EQ(ShownPopup(), -1);
  // The press that closes the pop-up is used up by it; only its release gets through.
  EXPECT_EQ(Received(kKeyMessages), std::vector<UINT>{});
  Hand({Key(false, VK_ESCAPE, id), Key(true, 'O', id), Key(false, 'O', id), Key(true, VK_F1, id),
        Key(false, VK_F1, id)});
  // In order: Escape's release; the letter's press, its character and its release; then F1, whose
  // press became a command and left no WM_KEYDOWN; and F1's release.
  EXPECT_EQ(Received(kKeyMessages),
            (std::vector<UINT>{WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_COMMAND, WM_KEYUP}));
  EXPECT_EQ(CallsOf(WM_KEYUP)[0].wParam, static_cast<WPARAM>(VK_ESCAPE));
}

TEST_F(OpenMenu, APressOutsideClosesItAndReachesNoWindow) {
  const RECT popup = MenuPopupRect(menu, 0);
  // The places lie on both sides of each border: one column beside the pop-up, on the pop-up with
  // a button that picks nothing, and on the bar where no title is.
  struct Case {
    const char* where;
    POINT at;
    MouseButton button;
  } cases[] = {
      {"the client area, left button", {popup.right + 100, popup.bottom + 100}, MouseButton::left},
      {"the client area beside the pop-up", {popup.right + 1, popup.top + 5}, MouseButton::left},
      {"the client area, right button", {popup.right + 100, 300}, MouseButton::right},
      {"on the pop-up, right button", {popup.left + 5, popup.top + 5}, MouseButton::right},
      {"the client area, middle button", {400, 400}, MouseButton::middle},
      {"the bar right of the titles", {700, kMenuBarHeight / 2}, MouseButton::left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // In one pump the release is already waiting when the press closes the pop-up. It still
    // belongs to the menu and must not reach the window as a release without a press.
    for (bool together : {false, true}) {
      SCOPED_TRACE(together ? "press and release in one pump" : "one at a time");
      Open();
      const std::vector<BackendEvent> click = ClickAt(c.at.x, c.at.y, c.button);
      if (together) {
        Hand(click);
      } else {
        for (const BackendEvent& e : click) Hand({e});
      }
      EXPECT_EQ(ShownPopup(), -1);
      EXPECT_EQ(Received({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                          WM_MBUTTONDOWN, WM_MBUTTONUP, WM_COMMAND}),
                std::vector<UINT>{});
      EXPECT_EQ(ButtonsHeld(), 0);
      // The next click is the window's.
      Hand(ClickAt(c.at.x, c.at.y, c.button));
      // A click in the client area now gives one press. On the bar it gives none of these, because
      // it comes as a non-client message.
      EXPECT_EQ(Received({WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}).size(),
                c.at.y >= kMenuBarHeight ? 1u : 0u);
    }
  }
}

TEST_F(OpenMenu, InputIsTheMenusOnItsTurnInTheQueue) {
  const RECT file = MenuTitleRect(menu, 0);
  const RECT popup = MenuPopupRect(menu, 0);
  const POINT title{file.left + 4, kMenuBarHeight / 2};
  // A whole row and a half below the first row's start: the middle of the second row, whose
  // command is 105.
  const POINT exit{popup.left + 5, popup.top + 1 + kMenuRowHeight + kMenuRowHeight / 2};
  // The title and a letter in one pump: the letter comes after the pop-up opened, and is its.
  std::vector<BackendEvent> events = ClickAt(title.x, title.y);
  events.push_back(Key(true, 'O', id));
  events.push_back(Key(false, 'O', id));
  // All four events are queued before the pop-up exists. Who gets a key is settled when it is
  // taken, not when it arrives, so the letter goes to the menu.
  Hand(events);
  EXPECT_EQ(ShownPopup(), 0);
  EXPECT_EQ(Received(kKeyMessages), std::vector<UINT>{});

  // Escape and a click in the client area in one pump: Escape closes the pop-up first, so the
  // click is the window's.
  Hand({Key(true, VK_ESCAPE, id), Key(false, VK_ESCAPE, id), Button(true, MouseButton::left, id, 300, 300),
        Button(false, MouseButton::left, id, 300, 300)});
  EXPECT_EQ(ShownPopup(), -1);
  EXPECT_EQ(Received({WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(CallsOf(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(300, 300 - kMenuBarHeight));

  // An item picked, its release handed over after the command ran: the release is the menu's.
  Open();
  for (const BackendEvent& e : ClickAt(exit.x, exit.y)) Hand({e});
  // The command runs on the press or the release of the pick, and neither of the two reaches the
  // window as a mouse message.
  EXPECT_EQ(Received({WM_COMMAND, WM_LBUTTONDOWN, WM_LBUTTONUP}), std::vector<UINT>{WM_COMMAND});
  EXPECT_EQ(CallsOf(WM_COMMAND)[0].wParam, MAKEWPARAM(105, 0));
  EXPECT_EQ(ButtonsHeld(), 0);
}

TEST_F(OpenMenu, AKeyReleaseItTakesEndsAWait) {
  // Pressed before the pop-up opens, so that the menu takes the release of a key the window saw go
  // down.
  Hand({Key(true, 'O', id)});
  ASSERT_LT(GetKeyState('O'), 0);
  Open();
  // The release comes in the first wait for the back end, a close request in the second.
  backend.waitEvents = {{Key(false, 'O', id)}, {BackendEvent{BackendEvent::Kind::close, id}}};
  const int waits = backend.waits;
  ASSERT_TRUE(WaitMessage());
  // A loop that waits and then reads the key table has to wake for this release although no
  // message comes of it. Had the wait gone on, the second batch would have been used and the count
  // would be two higher.
  EXPECT_EQ(backend.waits, waits + 1) << "WaitMessage returned once the menu took the release";
  EXPECT_GE(GetKeyState('O'), 0);
  MSG m;
  // The menu took the release from the queue, and the close request has not been waited for yet.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WindowLayer, WordThatFilesWereNotKeptReachesEachWindowButDialogsWithItsText) {
  RegisterTestClass();
  HWND first = MakeWindow(300, 200);
  HWND second = MakeWindow(300, 200);
  // Static storage keeps its contents when the test is run again in one process, hence the clear
  // that follows.
  static std::vector<std::pair<HWND, std::string>> heard;
  heard.clear();
  handler = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_FILES_NOT_KEPT) heard.emplace_back(w, reinterpret_cast<const char*>(lp));
    return Default(w, m, wp, lp);
  };
  BackendEvent word;
  word.kind = BackendEvent::Kind::filesNotKept;
  word.text = "could not keep path.dat in the browser: its storage is full";
  // Delivered while a dialog runs: the dialog hears nothing, the (disabled) owner does.
  backend.waitEvents = {{word}, {Key(true, VK_RETURN)}};
  // DLGPROC is a plain function pointer, so the lambda may capture nothing.
  DLGPROC procedure = [](HWND d, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
    if (msg == WM_FILES_NOT_KEPT) ADD_FAILURE() << "a dialog heard the word";
    if (msg == WM_COMMAND) EndDialog(d, LOWORD(wp));
    return msg == WM_INITDIALOG || msg == WM_COMMAND;
  };
  // Enter presses the default button, which ends the dialog with IDOK. The owner is disabled
  // meanwhile, but this word is not input and is not thrown away as input would be.
  EXPECT_EQ(DialogBoxParamA(TestInstance(), MAKEINTRESOURCEA(kDialog), first, procedure, 0), IDOK);
  EXPECT_EQ(heard, (std::vector<std::pair<HWND, std::string>>{{first, word.text}, {second, word.text}}));
}

TEST_F(WindowLayer, CursorIsLiveAndScreenToClientSubtractsTheClientOrigin) {
  RegisterTestClass(CS_HREDRAW | CS_VREDRAW, true);
  HWND w = MakeWindow(400, 300);
  const SurfaceDescription& wanted = backend.Of(w).wanted;
  // 15 right of the client area's left edge and 25 below its top, once the bar is counted.
  backend.cursor = {wanted.x + 15, wanted.y + kMenuBarHeight + 25};
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, wanted.x + 15);
  ASSERT_TRUE(ScreenToClient(w, &p));
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 25);
  backend.cursor = {wanted.x, wanted.y};  // on the menu bar: above the client area
  // No event was handed over after the cursor moved: the position is asked of the back end at the
  // call.
  GetCursorPos(&p);
  ScreenToClient(w, &p);
  // A point above the client area gives a negative y and is not cut to 0; the way back then
  // restores the screen position exactly.
  EXPECT_EQ(p.y, -kMenuBarHeight);
  ClientToScreen(w, &p);
  EXPECT_EQ(p.x, wanted.x);
  EXPECT_EQ(p.y, wanted.y);
}

TEST_F(WindowLayer, KeysGoToTheRunningDialogWhicheverSurfaceReportsThem) {
  RegisterTestClass();
  HWND w = MakeWindow();
  UpdateWindow(w);
  static std::vector<UINT> dialogSaw;
  dialogSaw.clear();
  backend.pending = {};
  // The owner's surface reports Enter while the dialog runs (no window manager moved focus).
  backend.waitEvents = {{Key(true, VK_RETURN, IdOf(w))}};
  DLGPROC procedure = [](HWND d, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
    if (msg == WM_COMMAND) {
      dialogSaw.push_back(LOWORD(wp));
      EndDialog(d, LOWORD(wp));
      return TRUE;
    }
    return msg == WM_INITDIALOG;
  };
  INT_PTR result =
      DialogBoxParamA(TestInstance(), MAKEINTRESOURCEA(kDialog), w, procedure, 0);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialogSaw, (std::vector<UINT>{IDOK}));
  // The owner's surface reported the key, yet its window heard nothing: the running dialog has the
  // keyboard.
  EXPECT_TRUE(CallsOf(WM_KEYDOWN).empty());
  // The owner was disabled while the dialog ran and must be usable again when the call returns.
  EXPECT_TRUE(IsWindowEnabled(w));
  // One surface for the window and one for the dialog, in the order they were made.
  ASSERT_EQ(backend.made.size(), 2u);
  EXPECT_FALSE(backend.made[1].alive);
}

TEST_F(WindowLayer, DialogWithoutTemplateOrOwnerFailsAtOnce) {
  RegisterTestClass();
  HWND w = MakeWindow();
  DLGPROC procedure = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
  // -1 tells a failure from a dialog that was ended with a button's number.
  EXPECT_EQ(DialogBoxParamA(TestInstance(), MAKEINTRESOURCEA(999), w, procedure, 0), -1);
  DestroyWindow(w);
  EXPECT_EQ(DialogBoxParamA(TestInstance(), MAKEINTRESOURCEA(kDialog), w, procedure, 0), -1);
  // Both calls failed before a surface was made, so only the window's own is on record.
  EXPECT_EQ(backend.made.size(), 1u);
}

TEST_F(WindowLayer, EndDialogDuringInitDialogRunsNoLoop) {
  RegisterTestClass();
  HWND w = MakeWindow();
  DLGPROC procedure = [](HWND d, UINT msg, WPARAM, LPARAM param) -> INT_PTR {
    // The last argument of DialogBoxParamA comes as WM_INITDIALOG's lParam; here it is handed
    // straight back as the result, 42.
    if (msg == WM_INITDIALOG) EndDialog(d, param);
    return TRUE;
  };
  EXPECT_EQ(DialogBoxParamA(TestInstance(), MAKEINTRESOURCEA(kDialog), w, procedure, 42), 42);
  // The end was already asked for when the loop would start, so nothing was waited for and the
  // dialog was never shown.
  EXPECT_EQ(backend.waits, 0);
  EXPECT_FALSE(backend.made[1].visible);
}

TEST_F(WindowLayer, ResourcesAreFoundByNumberOnly) {
  RegisterResources(TestInstance(), TestResources());
  EXPECT_NE(LoadIconA(TestInstance(), MAKEINTRESOURCEA(kIcon)), nullptr);
  EXPECT_EQ(LoadIconA(TestInstance(), MAKEINTRESOURCEA(108)), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(kIcon)), nullptr);
  // A string of digits is a name and not a number, even when a resource with that number exists.
  EXPECT_EQ(LoadIconA(TestInstance(), "107"), nullptr);
  EXPECT_NE(LoadAcceleratorsA(TestInstance(), MAKEINTRESOURCEA(kAccelerators)), nullptr);
  EXPECT_EQ(LoadAcceleratorsA(TestInstance(), MAKEINTRESOURCEA(110)), nullptr);
  // The standard cursors belong to the system and are asked for with a null instance, which finds
  // no icon above.
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  // Registering again replaces the table.
  RegisterResources(TestInstance(), ResourceTable{});
  EXPECT_EQ(LoadIconA(TestInstance(), MAKEINTRESOURCEA(kIcon)), nullptr);
}

TEST_F(WindowLayer, TranslateMessagePostsACharacterForLettersOnly) {
  RegisterTestClass();
  HWND w = MakeWindow();
  UpdateWindow(w);
  backend.pending = {Key(true, 'G'), Key(true, VK_LEFT)};
  Drain();
  std::vector<Call> chars = CallsOf(WM_CHAR);
  ASSERT_EQ(chars.size(), 1u);
  // No Shift is held, so the key G gives a small letter; the arrow key gives no character.
  EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('g'));
  // Both keys came in one pump, but the posted character is taken before the second key, as posted
  // messages go ahead of input.
  EXPECT_EQ(Received({WM_KEYDOWN, WM_CHAR}), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN}));
}

TEST(Clock, CountsMillisecondsOnASteadyClock) {
  DWORD before = timeGetTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32.
  DWORD elapsed = timeGetTime() - before;  // wraps like the callers' arithmetic
  EXPECT_GE(elapsed, 30u);
  // Generous for a slow machine, yet it would still catch a clock that counts microseconds, which
  // would give at least 30000.
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
