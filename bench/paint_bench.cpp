// The scene's painting, the plain reference against the painter that keeps the black layer,
// on the headless back end in a 1920 x 1080 client area.
//
// Each repetition is one paint as WM_PAINT runs it after a click: the whole client area
// invalidated with erasing, then the painting function, whose BeginPaint erases the window
// and whose EndPaint presents it. Only the paint is timed; whatever brings the scene into the
// state to be painted runs before it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "editor/reference/headless_window.h"
#include "editor/reference/reference_paint_scene.h"
#include "editor/scene_painter.h"
#include "route/route_search.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

HeadlessWindow& Window() {
  static HeadlessWindow window(kWidth, kHeight);
  return window;
}

// The rest of what a paint reads: a route of a few steps, the editor's initial state.
struct Extras {
  RouteSearch search;
  EditorState state;
};

// A route of eight steps through the scene, as a search would leave it.
void SetRoute(RouteSearch& search, const NumberedList<Waypoint>& graph) {
  search.routeList.Clear();
  const std::size_t n = graph.items.size();
  for (std::size_t k = 0; k < 8 && n > 0; ++k) {
    search.routeList.Create()->waypoint = graph.items[(k * 37) % n].get();
  }
}

SceneView View(const NumberedList<Waypoint>& graph, const ObstacleSet& obstacles, Extras& extras) {
  return SceneView{graph, extras.search.routeList, obstacles, extras.state};
}

template <typename Paint>
void TimedPaint(benchmark::State& state, Paint&& paint) {
  const HWND window = Window().Handle();
  Window().Invalidate();
  TimeOnce(state, [&] { paint(window); });
}

std::size_t LinkCount(const NumberedList<Waypoint>& graph) {
  std::size_t links = 0;
  for (const auto& w : graph.items) links += w->links.items.size();
  return links;
}

// A full repaint: the reference's every paint; for the painter, a paint after the first
// waypoint moved by a pixel (back and forth between repetitions), so the kept layer is drawn
// again whole, into the kept bitmaps.
void FullReference(benchmark::State& state, const SceneSetup& setup) {
  PreparedScene& p = SharedScene(setup);
  Extras extras;
  SetRoute(extras.search, *p.master);
  const SceneView view = View(*p.master, p.obstacles, extras);
  TimedPaint(state, [&](HWND window) { ReferencePaintScene(window, view); });
  state.counters["links"] = static_cast<double>(LinkCount(*p.master));
}

void FullFast(benchmark::State& state, const SceneSetup& setup, int bands) {
  static std::unique_ptr<ScenePainter> painter;
  if (!painter) painter = std::make_unique<ScenePainter>();
  painter->SetBands(bands);
  PreparedScene& p = SharedScene(setup);
  Extras extras;
  SetRoute(extras.search, *p.master);
  const SceneView view = View(*p.master, p.obstacles, extras);
  Waypoint& moved = *p.master->items[0];
  const Vec3 at = moved.position;
  moved.position.x = at.x + 1.0f;
  painter->Paint(Window().Handle(), view);
  moved.position = at;
  TimedPaint(state, [&](HWND window) { painter->Paint(window, view); });
  if (!painter->LastPaint().redrawn) state.SkipWithError("the layer was not drawn again");
  state.counters["bands"] = painter->LastPaint().bands;
}

// A repaint after a click (AddWaypoint and the editor's extra RebuildLinks) that only added
// links; the click is undone before the next repetition.
void AfterClick(benchmark::State& state, const SceneSetup& setup, bool reference) {
  static std::unique_ptr<ScenePainter> painter;
  if (!painter) painter = std::make_unique<ScenePainter>();
  painter->SetBands(0);
  static std::size_t next = 0;
  PreparedScene& p = SharedScene(setup);
  WaypointGraph& graph = *p.master;
  Extras extras;
  SetRoute(extras.search, graph);
  const SceneView view = View(graph, p.obstacles, extras);
  if (!reference) painter->Paint(Window().Handle(), view);
  const Vec3 at = p.clicks[next++ % p.clicks.size()];
  graph.RebuildLinks(graph.AddWaypoint(at));
  if (reference) {
    TimedPaint(state, [&](HWND window) { ReferencePaintScene(window, view); });
  } else {
    TimedPaint(state, [&](HWND window) { painter->Paint(window, view); });
    if (painter->LastPaint().redrawn) state.SkipWithError("the layer was drawn again whole");
    state.counters["lines"] = static_cast<double>(painter->LastPaint().lines);
  }
  const std::int32_t added = graph.items.back()->id;
  graph.items.pop_back();
  graph.UpdateLinks(added, false);
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.paint",
      "`paint`: the scene painted on the headless back end into a 1920 x 1080 client area, "
      "from the erase of BeginPaint to the present of EndPaint, with a route of eight steps. "
      "`full`: a full repaint (for the fast path, after a waypoint moved, so the kept layer is "
      "drawn again whole; `2 threads` in two bands); `click`: a repaint after a click that "
      "only added links (the layer is kept and the new lines drawn onto it). Open scenes "
      "W100, W317 and W1000 hold 9,900, 100,172 and 999,000 links.");
  struct Scene {
    SceneSetup setup;
    int referenceRepetitions;
  };
  const Scene scenes[] = {
      {{SceneKind::Open, 100, 30, 1}, 15},    {{SceneKind::Open, 317, 30, 1}, 11},
      {{SceneKind::Open, 1000, 30, 1}, 5},    {{SceneKind::Medium, 1000, 300, 1}, 11},
      {{SceneKind::Dense, 1000, 300, 1}, 11},
  };
  const auto inSeries = [](const SceneSetup& setup) {
    return setup.obstacles == 300 || setup.obstacles == 900;
  };
  constexpr int kFast = 21;
  // The scale series of the repaint after a click; the reference is not run at W3000 (it
  // draws every link: seconds a paint in the open scene).
  std::vector<Scene> series;
  for (SceneKind kind : {SceneKind::Open, SceneKind::Medium, SceneKind::Dense}) {
    for (int w : {100, 300, 1000, 3000}) {
      for (int o : {300, 900}) series.push_back({{kind, w, o, 1}, w >= 3000 ? 0 : w >= 1000 ? 5 : 11});
    }
  }
  for (const Scene& s : series) {
    const SceneSetup setup = s.setup;
    const std::string name = setup.Name();
    if (s.referenceRepetitions > 0) {
      RegisterTimed(
          "paint/click/" + name + "/reference",
          [setup](benchmark::State& st) { AfterClick(st, setup, true); }, s.referenceRepetitions);
    }
    RegisterTimed(
        "paint/click/" + name + "/fast",
        [setup](benchmark::State& st) { AfterClick(st, setup, false); },
        setup.waypoints >= 3000 ? 7 : kFast);
  }
  for (const Scene& s : scenes) {
    const SceneSetup setup = s.setup;
    const std::string name = setup.Name();
    RegisterTimed(
        "paint/full/" + name + "/reference",
        [setup](benchmark::State& st) { FullReference(st, setup); }, s.referenceRepetitions);
    RegisterTimed(
        "paint/full/" + name + "/fast", [setup](benchmark::State& st) { FullFast(st, setup, 1); },
        kFast);
    if (setup.kind == SceneKind::Open && setup.waypoints >= 317) {
      RegisterTimed(
          "paint/full 2 threads/" + name + "/reference",
          [setup](benchmark::State& st) { FullReference(st, setup); }, s.referenceRepetitions);
      RegisterTimed(
          "paint/full 2 threads/" + name + "/fast",
          [setup](benchmark::State& st) { FullFast(st, setup, 2); }, kFast);
    }
    if (inSeries(setup)) continue;  // its repaint after a click is in the series
    RegisterTimed(
        "paint/click/" + name + "/reference",
        [setup](benchmark::State& st) { AfterClick(st, setup, true); }, s.referenceRepetitions);
    RegisterTimed(
        "paint/click/" + name + "/fast",
        [setup](benchmark::State& st) { AfterClick(st, setup, false); }, kFast);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
