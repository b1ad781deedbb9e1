// The scene's editing operations, each case run on the plain reference and on the fast path
// of the same scene in the same run.
//
// A click changes the scene, so every measured operation gets a scene of its own, built before
// the timed region: each repetition is one operation on a fresh copy, timed by hand (manual
// time, so no PauseTiming inside the loop) around that operation alone, and the report's
// median is over repetitions. A copy per repetition, rather than undoing a click, keeps each
// click honest: an undo would leave every waypoint the click rebuilt with fresher reusable
// answers than a scene placed one by one has. The fast path's copies are built by replaying
// the waypoints' last rebuilds, so what they keep to reuse is what placing the waypoints one
// by one would have left; the reference's copies hold the same links. A copy is built just
// before its operation, so the scene is warm in the caches, much as a repaint (which reads
// every waypoint and link) leaves it before the next click.

#include <memory>
#include <string>

#include "bench_support.h"
#include "scene/reference/reference_waypoint_graph.h"

namespace {

// The links of w renewed as a rebuild renews them, with new ids, but with no visibility test:
// a link to every other waypoint.
void RenewLinks(WaypointGraph& graph, Waypoint* w) {
  w->links.Clear();
  for (const auto& other : graph.items) {
    Waypoint* o = other.get();
    if (o == w) continue;
    Link* link = w->links.Create();
    link->target = o;
    link->targetId = o->id;
    link->cost = static_cast<float>(Distance(w->position, o->position));
  }
}

struct Counter {
  std::size_t next = 0;
};

void ClickReference(benchmark::State& state, const SceneSetup& setup, Counter& counter) {
  PreparedScene& p = SharedScene(setup);
  ReferenceWaypointGraph graph{p.obstacles};
  CopyScene(*p.master, graph);
  const Vec3 at = p.clicks[counter.next++ % p.clicks.size()];
  TimeOnce(state, [&] { graph.RebuildLinks(graph.AddWaypoint(at)); });
}

void ClickFast(benchmark::State& state, const SceneSetup& setup, Counter& counter) {
  PreparedScene& p = SharedScene(setup);
  WaypointGraph graph{p.obstacles};
  PlaceByReplay(graph, p.plan.waypoints, p.history);
  const Vec3 at = p.clicks[counter.next++ % p.clicks.size()];
  TimeOnce(state, [&] { graph.RebuildLinks(graph.AddWaypoint(at)); });
}

// What the click renews in an open scene, where the new waypoint sees every other one: its own
// links, every other waypoint's in list order, then its own again.
void ClickFloor(benchmark::State& state, const SceneSetup& setup, Counter& counter) {
  PreparedScene& p = SharedScene(setup);
  WaypointGraph graph{p.obstacles};
  CopyScene(*p.master, graph);
  Waypoint* added = graph.Create();
  added->position = p.clicks[counter.next++ % p.clicks.size()];
  TimeOnce(state, [&] {
    RenewLinks(graph, added);
    for (const auto& w : graph.items) {
      if (w.get() != added) RenewLinks(graph, w.get());
    }
    RenewLinks(graph, added);
  });
}

template <typename Graph>
void Remove(benchmark::State& state, const SceneSetup& setup, Counter& counter) {
  PreparedScene& p = SharedScene(setup);
  Graph graph{p.obstacles};
  CopyScene(*p.master, graph);
  const Vec3 at = p.clicks[counter.next++ % p.clicks.size()];
  TimeOnce(state, [&] { graph.RemoveNearest(at); });
}

using Body = void (*)(benchmark::State&, const SceneSetup&, Counter&);

// Registers "<operation>/<scene>/<variant>"; the table pairs the variants of one case.
void Register(const std::string& operation, const SceneSetup& setup, const char* variant, Body body,
              int repetitions) {
  auto counter = std::make_shared<Counter>();
  RegisterTimed(operation + "/" + setup.Name() + "/" + variant,
                [setup, counter, body](benchmark::State& state) { body(state, setup, *counter); },
                repetitions);
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.click",
      "`click`: `AddWaypoint` at a random point of the waypoints' area, then the editor's extra "
      "`RebuildLinks` of the new waypoint.");
  benchmark::AddCustomContext(
      "legend.floor",
      "`floor`: renewing the links such a click renews (the new waypoint's, those of every "
      "waypoint it sees, then its own again) with new ids and no visibility test at all, each "
      "link destroyed and made anew by `Create` (from the graph's slabs); for open scenes, "
      "where the new waypoint sees every other one.");
  benchmark::AddCustomContext(
      "legend.remove", "`remove`: `RemoveNearest` at a random point of the waypoints' area.");
  benchmark::AddCustomContext(
      "legend.scene",
      "Scenes (`kind/W<waypoints>/O<obstacles>`), in a 1920 x 1080 window, obstacles drawn "
      "first, then waypoints placed one by one at whole pixels 40 or more pixels from the "
      "window's edge: `open`, obstacles only in that margin, so nothing blocks; `medium`, short "
      "obstacles (15 to 60 pixels); `dense`, walls of 80 to 240 pixels. The lengths are chosen "
      "so that, at W1000/O300, a click of the reference runs about as many crossing tests as "
      "the scenes the targets were set for (about 1.2e7 for medium, 5e5 for dense).");
  benchmark::AddCustomContext(
      "legend.series",
      "Scale series: W100, W300, W1000 and W3000 with O300 and O900 for `click`, `editor/click`, "
      "`paint/click` and `graphfile/read`; the growth exponent is the slope of the least-squares "
      "line through log(time) against log(W) of the fast path's medians. The reference is not "
      "run at W3000 (a click of it tests every waypoint against every obstacle for each waypoint "
      "the new one sees: minutes per repetition in an open scene).");
  for (SceneKind kind : {SceneKind::Open, SceneKind::Medium, SceneKind::Dense}) {
    for (int w : {100, 300, 1000, 3000}) {
      for (int o : {300, 900}) {
        const SceneSetup setup{kind, w, o, 1};
        // The reference's big cases take seconds a click; the biggest scenes take a second
        // to copy for each repetition.
        const int reference = w >= 1000 ? (o >= 900 ? 3 : 5) : w >= 300 ? 9 : 15;
        const int fast = w >= 3000 ? 7 : 21;
        if (w < 3000) Register("click", setup, "reference", ClickReference, reference);
        Register("click", setup, "fast", ClickFast, fast);
        if (kind == SceneKind::Open) Register("click", setup, "floor", ClickFloor, fast);
        if (w < 3000) {
          Register("remove", setup, "reference", Remove<ReferenceWaypointGraph>, reference);
        }
        Register("remove", setup, "fast", Remove<WaypointGraph>, fast);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
