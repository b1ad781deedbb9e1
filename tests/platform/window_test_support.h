#pragma once
// A recording window procedure, a test back end driven by hand, and the resources the window
// tests share.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/resources.h"
#include "platform/window_system.h"

namespace window_test {

struct Call {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message the test procedure receives, in order.
inline std::vector<Call> calls;
// Handles a message instead of the default (WM_DESTROY posts the quit message, the rest goes to
// DefWindowProcA); unset for the default alone.
inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler;

inline LRESULT Default(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

inline LRESULT TestProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  calls.push_back({w, m, wp, lp});
  if (handler) return handler(w, m, wp, lp);
  return Default(w, m, wp, lp);
}

// The messages received so far, only those in keep (all when keep is empty).
inline std::vector<UINT> Received(std::vector<UINT> keep = {}) {
  std::vector<UINT> out;
  for (const Call& c : calls) {
    bool wanted = keep.empty();
    for (UINT k : keep) wanted = wanted || c.message == k;
    if (wanted) out.push_back(c.message);
  }
  return out;
}

inline std::vector<Call> CallsOf(UINT message) {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.message == message) out.push_back(c);
  return out;
}

inline HINSTANCE TestInstance() {
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x5000));
}

inline constexpr WORD kMenu = 109;
inline constexpr WORD kAccelerators = 109;
inline constexpr WORD kDialog = 103;
inline constexpr WORD kIcon = 107;

inline ResourceTable TestResources() {
  ResourceTable table;
  table.menus[kMenu].popups = {
      {"File", {{"About", 104}, {"Exit", 105}}},
      {"View", {{"Zoom", 201}, {"Grid", 202}}},
  };
  table.accelerators[kAccelerators].entries = {
      {FVIRTKEY | FCONTROL, 'A', 104},
      {FVIRTKEY | FALT, 'Q', 105},
      {FVIRTKEY, VK_F1, 104},
  };
  table.dialogs[kDialog] = {"About the probe", {"A line of text", "A second line"},
                            {{"OK", IDOK}, {"Cancel", IDCANCEL}, {"More", 7}}};
  table.icons[kIcon] = {2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}};
  return table;
}

// Registers the test resources and the class "test" (white background) with style and,
// when withMenu, menu 109.
inline void RegisterTestClass(UINT style = CS_HREDRAW | CS_VREDRAW, bool withMenu = false) {
  RegisterResources(TestInstance(), TestResources());
  WNDCLASSEXA c{};
  c.cbSize = sizeof c;
  c.style = style;
  c.lpfnWndProc = TestProc;
  c.hInstance = TestInstance();
  c.hIcon = LoadIconA(TestInstance(), MAKEINTRESOURCEA(kIcon));
  c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  c.lpszMenuName = withMenu ? MAKEINTRESOURCEA(kMenu) : nullptr;
  c.lpszClassName = "test";
  RegisterClassExA(&c);
}

inline HWND MakeWindow(int width = CW_USEDEFAULT, int height = 0) {
  HWND w = CreateWindowExA(0, "test", "Test window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, width,
                           height, nullptr, nullptr, TestInstance(), nullptr);
  ShowWindow(w, SW_SHOWDEFAULT);
  return w;
}

// The usual main loop, with accelerator table accelerators (may be null); returns the quit
// message's wParam.
inline int RunMainLoop(HACCEL accelerators = nullptr) {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    if (!TranslateAcceleratorA(m.hwnd, accelerators, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  return static_cast<int>(m.wParam);
}

// A back end driven by hand: events wait in pending until a pump hands them all over; Wait
// counts its calls and, when waitEvents holds some, moves the first batch into pending.
class ManualBackend final : public Backend {
 public:
  struct Made {
    SurfaceId id = 0;
    SurfaceDescription wanted;
    bool visible = false;
    bool alive = true;
    int presents = 0;
    Surface shown;
  };

  std::deque<BackendEvent> pending;
  std::deque<std::vector<BackendEvent>> waitEvents;
  std::vector<Made> made;
  int pumps = 0;
  int idlePumps = 0;
  int waits = 0;
  POINT cursor{0, 0};
  RECT screen{0, 0, 1280, 1024};

  RECT ScreenArea() override { return screen; }
  bool CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string*) override {
    Made m;
    m.id = id;
    m.wanted = wanted;
    made.push_back(m);
    return true;
  }
  void ShowSurface(SurfaceId id, bool visible) override {
    if (Made* m = Find(id)) m->visible = visible;
  }
  void MoveSurface(SurfaceId id, LONG x, LONG y, LONG width, LONG height) override {
    if (Made* m = Find(id)) {
      m->wanted.x = x;
      m->wanted.y = y;
      m->wanted.width = width;
      m->wanted.height = height;
    }
  }
  void DestroySurface(SurfaceId id) override {
    if (Made* m = Find(id)) m->alive = false;
  }
  void Pump(EventSink& sink, bool idle) override {
    ++pumps;
    if (idle) ++idlePumps;
    while (!pending.empty()) {
      BackendEvent e = pending.front();
      pending.pop_front();
      sink.Deliver(e);
    }
  }
  void Wait(int) override {
    ++waits;
    if (!waitEvents.empty()) {
      for (const BackendEvent& e : waitEvents.front()) pending.push_back(e);
      waitEvents.pop_front();
    }
  }
  void Present(SurfaceId id, const Surface& pixels, const std::vector<RECT>&) override {
    if (Made* m = Find(id)) {
      ++m->presents;
      m->shown = pixels;
    }
  }
  POINT CursorPosition() override { return cursor; }
  POINT ClientOrigin(SurfaceId id) override {
    Made* m = Find(id);
    return m ? POINT{m->wanted.x, m->wanted.y + m->wanted.clientTop} : POINT{0, 0};
  }

  Made* Find(SurfaceId id) {
    for (Made& m : made)
      if (m.id == id) return &m;
    return nullptr;
  }
  Made& Of(HWND window) {
    for (Made& m : made)
      if (WindowOfSurface(m.id) == window) return m;
    throw std::runtime_error("no surface for that window");
  }
};

inline BackendEvent Key(bool down, int key, SurfaceId surface = 0) {
  BackendEvent e;
  e.kind = down ? BackendEvent::Kind::keyDown : BackendEvent::Kind::keyUp;
  e.key = key;
  e.surface = surface;
  return e;
}

inline BackendEvent Button(bool down, MouseButton button, SurfaceId surface, LONG x, LONG y) {
  BackendEvent e;
  e.kind = down ? BackendEvent::Kind::buttonDown : BackendEvent::Kind::buttonUp;
  e.button = button;
  e.surface = surface;
  e.position = {x, y};
  return e;
}

}  // namespace window_test
