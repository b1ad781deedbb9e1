// The wait for a command key's release. A key-down that acts while a wait runs keeps its own
// wait on top of the running one instead of running it inside (so that a key held for ever
// needs no more stack): held against the wait as first written, where every such key-down runs
// a wait of its own inside the one before, through random sessions of held keys with their
// automatic repeats (past the nesting bound too), other keys, clicks, the menu, the About box
// and File > Exit while keys are held. Both must present the same frames in the same order and
// leave the same scene and files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "editor/editor_resources.h"
#include "editor/main_window.h"
#include "platform/menu_bar.h"
#include "program_test.h"
#include "platform/clock.h"
#include "tests/support/file_bytes.h"

// The program's clock, held still (this definition takes the place of the layer's): every
// search reports "0 ms elapsed" in both runs.
DWORD timeGetTime() { return 1000; }

namespace {

constexpr int kCommandKeys[] = {'O', 'P', 'S', 'V', 'W', 'E'};

bool Down(int key) { return (static_cast<unsigned>(static_cast<WORD>(GetKeyState(key))) & 0xF0u) != 0; }

// The wait as first written: it dispatches until its key is released, and a key-down that acts
// meanwhile runs its own wait inside it, to the same bound.
int referenceDepth = 0;
int referenceDeepest = 0;

void NestedWait(int key) {
  while (Down(key)) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      WaitMessage();
      continue;
    }
    if (!GetMessageA(&message, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool NestedKeyDown(HWND window, Editor& editor) {
  int key = 0;
  for (int k : kCommandKeys) {
    if (Down(k)) {
      key = k;
      break;
    }
  }
  if (key == 0) return false;
  // The key's action, by the editor's own code: at the bound it acts without waiting.
  EditorState& state = editor.scene.editorState;
  const int depth = state.keyWaitDepth;
  state.keyWaitDepth = kMaxNestedKeyWaits;
  HandleKeyDown(window, editor.scene, editor.folder);
  state.keyWaitDepth = depth;
  if (referenceDepth < kMaxNestedKeyWaits) {
    referenceDeepest = std::max(referenceDeepest, ++referenceDepth);
    NestedWait(key);
    --referenceDepth;
  }
  return true;
}

// The main window's procedure with the nested wait in place of the editor's.
LRESULT NestedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_KEYDOWN) return MainWindowProc(window, message, wParam, lParam);
  auto* editor = reinterpret_cast<Editor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (editor != nullptr && NestedKeyDown(window, *editor)) InvalidateRect(window, nullptr, TRUE);
  return DefWindowProcA(window, message, wParam, lParam);
}

// RunEditor's window and loop, over the nested procedure.
int RunNestedEditor(Editor& editor) {
  const HINSTANCE instance = ProgramInstance();
  RegisterEditorResources(instance);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(WNDCLASSEXA);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = NestedWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kLargeIconId));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  windowClass.lpszMenuName = MAKEINTRESOURCEA(kMenuId);
  windowClass.lpszClassName = "class";
  windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(kSmallIconId));
  RegisterClassExA(&windowClass);
  const HWND window = CreateWindowExA(0, "class", "Quorvane v.3", WS_OVERLAPPEDWINDOW,
                                      CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr,
                                      instance, &editor);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWDEFAULT);
  UpdateWindow(window);
  const HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(kAcceleratorTableId));
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0)) {
    if (!TranslateAcceleratorA(message.hwnd, accelerators, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

// The headless back end, with a fingerprint of every frame it is given, in order.
class FrameRecording final : public Backend {
 public:
  explicit FrameRecording(HeadlessScript script) : inner_(std::move(script)) {}

  void Start() {
    inner_.Start();
    InstallBackend(this);
  }
  void Stop() { inner_.Stop(); }

  struct Frame {
    std::size_t surface;  // in the order the surfaces were made
    LONG width;
    LONG height;
    std::uint64_t pixels;  // FNV-1a of the pixels
    std::size_t step;      // script steps handed over by then
    bool operator==(const Frame& o) const {
      return surface == o.surface && width == o.width && height == o.height &&
             pixels == o.pixels && step == o.step;
    }
  };
  std::vector<Frame> frames;

  RECT ScreenArea() override { return inner_.ScreenArea(); }
  bool CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string* error) override {
    made_.push_back(id);
    return inner_.CreateSurface(id, wanted, error);
  }
  void ShowSurface(SurfaceId id, bool visible) override { inner_.ShowSurface(id, visible); }
  void MoveSurface(SurfaceId id, LONG x, LONG y, LONG width, LONG height) override {
    inner_.MoveSurface(id, x, y, width, height);
  }
  void DestroySurface(SurfaceId id) override { inner_.DestroySurface(id); }
  void Pump(EventSink& sink, bool idle) override { inner_.Pump(sink, idle); }
  void Wait(int timeoutMs) override { inner_.Wait(timeoutMs); }
  void Present(SurfaceId id, const Surface& pixels, const std::vector<RECT>& damage) override {
    inner_.Present(id, pixels, damage);
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::uint32_t p : pixels.pixels) hash = (hash ^ p) * 0x100000001b3u;
    const auto index = static_cast<std::size_t>(
        std::find(made_.begin(), made_.end(), id) - made_.begin());
    frames.push_back({index, pixels.width, pixels.height, hash, inner_.StepsHandedOver()});
  }
  POINT CursorPosition() override { return inner_.CursorPosition(); }
  POINT ClientOrigin(SurfaceId id) override { return inner_.ClientOrigin(id); }

 private:
  HeadlessBackend inner_;
  std::vector<SurfaceId> made_;
};

struct Outcome {
  int status = -1;
  std::vector<FrameRecording::Frame> frames;
  EditMode mode = EditMode::Points;
  bool optimize = true;
  std::string status_text;
  std::size_t waypoints = 0;
  std::size_t obstacles = 0;
  std::vector<std::uint8_t> graphFile;
  std::vector<std::uint8_t> obstacleFile;
  int depthAfter = -1;
  int deepest = 0;  // the deepest nesting of the nested waits
};

Outcome RunSession(const HeadlessScript& script, bool nested) {
  TestFolder folder;
  SceneObjects scene;
  Editor editor{scene, SceneFolder(folder.path), {}};
  FrameRecording backend(script);
  backend.Start();
  referenceDepth = 0;
  referenceDeepest = 0;
  Outcome out;
  out.status = nested ? RunNestedEditor(editor) : RunEditor(ProgramInstance(), SW_SHOWDEFAULT, editor);
  backend.Stop();
  InstallBackend(nullptr);
  out.frames = backend.frames;
  out.mode = scene.editorState.mode;
  out.optimize = scene.editorState.optimize;
  out.status_text = scene.editorState.statusText;
  out.waypoints = scene.waypointGraph.items.size();
  out.obstacles = scene.obstacleSet.items.size();
  out.graphFile = ReadBytes(folder.path + "/path.dat");
  out.obstacleFile = ReadBytes(folder.path + "/obs.dat");
  out.depthAfter = scene.editorState.keyWaitDepth;
  out.deepest = referenceDeepest;
  return out;
}

// A random session: clicks, presses, and keys held with repeats while other input arrives.
HeadlessScript RandomSession(std::uint32_t seed, int steps) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const MenuResource menu = EditorResources().menus.at(kMenuId);
  auto title = [&](int popup) {
    const RECT r = MenuTitleRect(menu, popup);
    return ScriptPoint::Frame((r.left + r.right) / 2, r.top + 8);
  };
  auto item = [&](int popup) {
    const RECT r = MenuPopupRect(menu, popup);
    return ScriptPoint::Frame((r.left + r.right) / 2, r.top + 1 + kMenuRowHeight / 2);
  };
  static constexpr int kHeld[] = {'O', 'P', 'S', 'V', 'V', 'O', 'W', 'E'};
  static constexpr int kRepeats[] = {0, 1, 2, 5, 30, 31, 32, 33, 40, 75};
  HeadlessScript script;
  script.ResizeClient(200, 150);
  std::set<int> held;
  for (int k = 0; k < steps; ++k) {
    const int what = pick(30);
    if (what < 8) {
      script.Click(pick(4) == 0 ? MouseButton::right : MouseButton::left, pick(200), pick(150));
    } else if (what < 12) {
      static constexpr int kPressed[] = {'O', 'P', 'S', 'V', VK_SHIFT, 'A'};
      script.Press(kPressed[pick(6)]);
    } else if (what < 20) {
      const int key = kHeld[pick(8)];
      const bool again = held.count(key) != 0;
      // W and E save and load at every repeat: a few are enough.
      const int repeats = (key == 'W' || key == 'E') ? pick(3) : kRepeats[pick(10)];
      script.KeyDown(key, repeats);
      if (!again) held.insert(key);
    } else if (what < 25 && !held.empty()) {
      auto it = held.begin();
      std::advance(it, pick(static_cast<int>(held.size())));
      script.KeyUp(*it);
      held.erase(it);
    } else if (what < 26) {
      script.Click(MouseButton::left, title(pick(2)));  // a pop-up opens
      if (pick(2) == 0) script.Click(MouseButton::left, title(pick(2)));
    } else if (what < 27) {
      // Help > About, then Enter (or Escape) or its button; a held key does not act meanwhile.
      script.Click(MouseButton::left, title(1)).Click(MouseButton::left, item(1));
      if (pick(2) == 0) script.KeyDown('O', pick(3)).KeyUp('O');
      script.Press(pick(2) == 0 ? VK_RETURN : VK_ESCAPE);
    } else if (what < 28) {
      script.Press(VK_F1).Press(VK_RETURN);  // held keys make F1 act as them instead
    } else if (what < 29) {
      script.KeyDown(VK_CONTROL).Press('Q').KeyUp(VK_CONTROL);
    } else if (pick(4) == 0) {
      script.Click(MouseButton::left, title(0)).Click(MouseButton::left, item(0));  // File > Exit
    }
  }
  for (int key : held) script.KeyUp(key);
  return script;
}

std::string Describe(const std::vector<FrameRecording::Frame>& frames, std::size_t i) {
  if (i >= frames.size()) return "none";
  const auto& f = frames[i];
  return "surface " + std::to_string(f.surface) + " " + std::to_string(f.width) + "x" +
         std::to_string(f.height) + " after step " + std::to_string(f.step);
}

TEST(KeyWaits, PresentTheFramesOfNestedWaitsThroughRandomSessions) {
  int beyondBound = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const HeadlessScript script = RandomSession(seed, 60);
    // RunEditor first: it keeps the instance that the About command opens its box with.
    const Outcome kept = RunSession(script, false);
    const Outcome nested = RunSession(script, true);
    ASSERT_EQ(kept.status, nested.status) << "seed " << seed;
    std::size_t first = 0;
    while (first < kept.frames.size() && first < nested.frames.size() &&
           kept.frames[first] == nested.frames[first]) {
      ++first;
    }
    ASSERT_TRUE(first == kept.frames.size() && first == nested.frames.size())
        << "seed " << seed << ": frame " << first << " is " << Describe(kept.frames, first)
        << ", with nested waits " << Describe(nested.frames, first) << " (" << kept.frames.size()
        << " and " << nested.frames.size() << " frames)";
    EXPECT_EQ(kept.mode, nested.mode) << "seed " << seed;
    EXPECT_EQ(kept.optimize, nested.optimize) << "seed " << seed;
    EXPECT_EQ(kept.status_text, nested.status_text) << "seed " << seed;
    EXPECT_EQ(kept.waypoints, nested.waypoints) << "seed " << seed;
    EXPECT_EQ(kept.obstacles, nested.obstacles) << "seed " << seed;
    EXPECT_EQ(kept.graphFile, nested.graphFile) << "seed " << seed;
    EXPECT_EQ(kept.obstacleFile, nested.obstacleFile) << "seed " << seed;
    EXPECT_EQ(kept.depthAfter, 0) << "seed " << seed;
    if (HasFailure()) return;
    beyondBound += nested.deepest == kMaxNestedKeyWaits ? 1 : 0;
  }
  // Many sessions reach the bound, so that keys acting without a wait are compared too.
  EXPECT_GE(beyondBound, 10);
}

using KeyWaitCounts = EditorTest;

// V held with 40 repeats: the first 31 repeats act inside waits (no repaint until the release),
// each one after them acts without waiting and repaints at once; the release repaints once.
TEST_F(KeyWaitCounts, AKeyHeldPastTheBoundRepaintsAtEachRepeatBeyondIt) {
  std::vector<int> presents;
  std::vector<int> depths;
  auto record = [&] {
    presents.push_back(backend->PresentCount(0));
    depths.push_back(editorState.keyWaitDepth);
  };
  HeadlessScript script;
  script.Run(record).KeyDown('V').Run(record);
  for (int repeat = 1; repeat <= 40; ++repeat) script.KeyDown('V').Run(record);
  script.KeyUp('V').Run(record);
  ASSERT_EQ(Run(std::move(script)), 0);
  ASSERT_EQ(presents.size(), 43u);
  const int start = presents[0];
  for (int repeat = 0; repeat <= 40; ++repeat) {
    const int depth = std::min(repeat + 1, kMaxNestedKeyWaits);
    EXPECT_EQ(depths[1 + repeat], depth) << "repeat " << repeat;
    EXPECT_EQ(presents[1 + repeat] - start, std::max(0, repeat - 31)) << "repeat " << repeat;
  }
  EXPECT_EQ(presents[42] - start, 10);
  EXPECT_EQ(depths[42], 0);
  EXPECT_FALSE(editorState.optimize);  // 41 flips
}

}  // namespace
