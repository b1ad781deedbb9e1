// Random sessions of the whole editor on the headless back end, every frame it presents checked:
// the client pixels the back end holds after each present of the main window (a back end that
// copies only the damage it is given) against a full repaint of the scene at that moment by
// the plain reference. The sessions click in every mode (adding and removing waypoints and
// obstacles, searching routes), switch the modes and the shortening, save and load, resize the
// window and open and close the About box.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/reference/reference_paint_scene.h"
#include "platform/device_context.h"
#include "tests/editor/program_test.h"
#include "tests/editor/same_pixels.h"

namespace {

// The headless back end, with every present of the first surface checked.
class FrameChecking final : public Backend {
 public:
  FrameChecking(HeadlessScript script, const EditorScene& scene, const ScenePainter& painter)
      : inner_(std::move(script)), scene_(scene), painter_(painter) {}

  void Start() {
    inner_.Start();
    InstallBackend(this);
  }
  void Stop() { inner_.Stop(); }

  int frames = 0;
  int damagedFrames = 0;  // presents given less than the whole frame
  std::string firstFailure;

  RECT ScreenArea() override { return inner_.ScreenArea(); }
  bool CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string* error) override {
    if (first_ == 0) {
      first_ = id;
      barHeight_ = wanted.clientTop;
    }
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
    if (id != first_) return;
    ++frames;
    if (!(damage.size() == 1 && damage[0].left == 0 && damage[0].top == 0 &&
          damage[0].right == pixels.width && damage[0].bottom == pixels.height)) {
      ++damagedFrames;
    }
    const Surface shown = inner_.ClientPixels(0);
    Surface expected;
    expected.Resize(shown.width, shown.height, 0);
    const HDC dc = CreateSurfaceDC(&expected);
    const EditorScene& s = scene_;
    ReferenceDrawScene(dc, shown.width, shown.height,
                       SceneView{s.waypointGraph, s.routeSearch.routeList, s.obstacleSet,
                                 s.editorState});
    DeleteDC(dc);
    const ::testing::AssertionResult same = SamePixels(shown, expected);
    if (!same && firstFailure.empty()) {
      std::ostringstream out;
      const ScenePainter::Report& r = painter_.LastPaint();
      out << "frame " << frames << " after step " << inner_.StepsHandedOver() << " (the layer "
          << (r.redrawn ? "drawn again whole" : "kept") << ", " << r.lines << " lines added): "
          << same.message();
      firstFailure = out.str();
    }
  }
  POINT CursorPosition() override { return inner_.CursorPosition(); }
  POINT ClientOrigin(SurfaceId id) override { return inner_.ClientOrigin(id); }

 private:
  HeadlessBackend inner_;
  EditorScene scene_;
  const ScenePainter& painter_;
  SurfaceId first_ = 0;
  LONG barHeight_ = 0;
};

// A random script of steps.
HeadlessScript RandomSession(std::uint32_t seed, int steps) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  HeadlessScript script;
  LONG width = 240;
  LONG height = 180;
  script.ResizeClient(width, height);
  for (int k = 0; k < steps; ++k) {
    const int what = pick(40);
    if (what < 22) {
      // A click; now and then just past the client area's right or bottom edge (not on the
      // menu bar, whose pop-up would cover the client's pixels in the frame).
      const LONG x = static_cast<LONG>(pick(width + 10));
      const LONG y = static_cast<LONG>(pick(height + 10));
      script.Click(pick(4) == 0 ? MouseButton::right : MouseButton::left, x, y);
    } else if (what < 31) {
      static constexpr int kModes[] = {'O', 'P', 'S', 'P', 'S'};
      script.Press(kModes[pick(5)]);
    } else if (what < 33) {
      script.Press('V');
    } else if (what < 35) {
      script.Press(pick(2) == 0 ? 'W' : 'E');
    } else if (what < 37) {
      static constexpr POINT kSizes[] = {{240, 180}, {300, 200}, {120, 90}, {241, 181}, {1, 1}};
      const POINT size = kSizes[pick(5)];
      width = size.x;
      height = size.y;
      script.ResizeClient(width, height);
    } else {
      // The About box, closed again by Enter or Escape (a click meanwhile goes nowhere).
      script.Press(VK_F1);
      if (pick(2) == 0) script.Click(MouseButton::left, 20, 20);
      script.Press(pick(2) == 0 ? VK_RETURN : VK_ESCAPE);
    }
  }
  return script;
}

class FrameSessions : public EditorTest {};

TEST_F(FrameSessions, EveryPresentedFrameIsTheReferenceRepaintThroughRandomSessions) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    ResetScene(scene);
    FrameChecking backend(RandomSession(seed, 150), scene, editor.painter);
    backend.Start();
    const int result = RunEditor(ProgramInstance(), SW_SHOWDEFAULT, editor);
    backend.Stop();
    InstallBackend(nullptr);
    EXPECT_EQ(result, 0) << "seed " << seed;
    EXPECT_TRUE(backend.firstFailure.empty()) << "seed " << seed << ", " << backend.firstFailure;
    // The sessions exercise the damage: most frames are handed over in part.
    EXPECT_GT(backend.frames, 100) << "seed " << seed;
    EXPECT_GT(backend.damagedFrames, backend.frames / 2) << "seed " << seed;
    if (HasFailure()) return;
  }
}

}  // namespace
