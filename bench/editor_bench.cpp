// A click in the whole editor, end to end on the headless back end: from the scripted button
// press being handed over to the program until the main window's next frame is presented.
// That covers the message's way through the queue and the window procedure, the click (in the
// initial mode: AddWaypoint and the extra RebuildLinks), the repaint request, the erase, the
// paint and the present with the menu bar.
//
// The program runs once per scene over a script of clicks, each one handed over when the one
// before has been painted; every click's time is one repetition of the benchmark.

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "editor/editor.h"
#include "editor/main_window.h"
#include "platform/entry_point.h"
#include "platform/headless_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

// The headless back end, timing each scripted button press until the next present of the
// first window.
class TimingBackend final : public Backend {
 public:
  TimingBackend(HeadlessScript script, HeadlessOptions options)
      : inner_(script, options), script_(std::move(script)) {}

  std::vector<double> seconds;

  RECT ScreenArea() override { return inner_.ScreenArea(); }
  bool CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string* error) override {
    if (!first_) first_ = id;
    return inner_.CreateSurface(id, wanted, error);
  }
  void ShowSurface(SurfaceId id, bool visible) override { inner_.ShowSurface(id, visible); }
  void MoveSurface(SurfaceId id, LONG x, LONG y, LONG width, LONG height) override {
    inner_.MoveSurface(id, x, y, width, height);
  }
  void DestroySurface(SurfaceId id) override { inner_.DestroySurface(id); }
  void Pump(EventSink& sink, bool idle) override {
    const std::size_t next = inner_.StepsHandedOver();
    if (idle && next < script_.Steps().size() &&
        script_.Steps()[next].kind == HeadlessScript::Kind::buttonDown) {
      pressed_ = Clock::now();
      timing_ = true;
    }
    inner_.Pump(sink, idle);
  }
  void Wait(int timeoutMs) override { inner_.Wait(timeoutMs); }
  void Present(SurfaceId id, const Surface& pixels, const std::vector<RECT>& damage) override {
    inner_.Present(id, pixels, damage);
    if (timing_ && id == first_) {
      seconds.push_back(std::chrono::duration<double>(Clock::now() - pressed_).count());
      timing_ = false;
    }
  }
  POINT CursorPosition() override { return inner_.CursorPosition(); }
  POINT ClientOrigin(SurfaceId id) override { return inner_.ClientOrigin(id); }

 private:
  HeadlessBackend inner_;
  HeadlessScript script_;
  SurfaceId first_ = 0;
  Clock::time_point pressed_;
  bool timing_ = false;
};

constexpr int kClicks = 21;

// Runs an editor over the scene with kClicks clicks and gives each click's time.
std::vector<double> ClickTimes(const SceneSetup& setup) {
  PreparedScene& p = SharedScene(setup);
  SceneObjects scene;
  Editor editor{scene, SceneFolder(), {}};
  HeadlessScript script;
  script.Run([&p, &scene] {
    DrawObstacles(scene.obstacleSet, p.plan);
    PlaceByReplay(scene.waypointGraph, p.plan.waypoints, p.history);
  });
  script.ResizeClient(kSceneWidth, kSceneHeight);
  for (int k = 0; k < kClicks; ++k) {
    const Vec3 at = p.clicks[static_cast<std::size_t>(k) % p.clicks.size()];
    script.Click(MouseButton::left, static_cast<LONG>(at.x), static_cast<LONG>(at.z));
  }
  HeadlessOptions options;
  options.screenWidth = 2560;
  options.screenHeight = 1600;
  TimingBackend backend(script, options);
  InstallBackend(&backend);
  const int result = RunEditor(ProgramInstance(), SW_SHOWDEFAULT, editor);
  InstallBackend(nullptr);
  if (result != 0 || backend.seconds.size() != kClicks) std::abort();
  return backend.seconds;
}

void Click(benchmark::State& state, const SceneSetup& setup) {
  static std::map<std::string, std::vector<double>> times;
  static std::map<std::string, std::size_t> next;
  const std::string name = setup.Name();
  if (!times.contains(name)) times[name] = ClickTimes(setup);
  for (auto _ : state) state.SetIterationTime(times[name][next[name]++ % kClicks]);
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.editor",
      "`editor/click`: a left click in the whole editor on the headless back end, from the "
      "button press being handed over to the program until the frame is presented: the click "
      "(`AddWaypoint` and the extra `RebuildLinks`), the erase, the paint in a 1920 x 1080 "
      "client area and the present with the menu bar.");
  for (SceneKind kind : {SceneKind::Open, SceneKind::Medium, SceneKind::Dense}) {
    for (int w : {100, 300, 1000, 3000}) {
      for (int o : {300, 900}) {
        const SceneSetup setup{kind, w, o, 1};
        RegisterTimed(
            "editor/click/" + setup.Name() + "/fast",
            [setup](benchmark::State& st) { Click(st, setup); }, kClicks);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
