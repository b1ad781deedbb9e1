// The detour heatmap of an 800 x 600 area at cells of 10 pixels (4,800 cells) over a medium
// scene of 1,000 waypoints: as the heatmap command makes it, each picked waypoint answered once
// over the shared corners' graph, against the plain per-cell form (one search and one geometric
// optimum from scratch for every cell). Over the scene's whole 1920 x 1080 window, where every
// waypoint is picked, the fast form alone.

#include "bench_support.h"
#include "lab/heatmap/detour_map.h"
#include "lab/lab_scene.h"
#include "scene_records.h"

namespace {

void Detour(benchmark::State& state, const SceneSetup& setup, const HeatGrid& grid,
            bool reference) {
  const SceneRecordSet r = SceneRecords(setup);
  const LabScene scene(r.waypoints, r.obstacles);
  const std::size_t goal = scene.Size() / 2;
  TimeOnce(state, [&] {
    benchmark::DoNotOptimize(reference ? PlainDetourMap(scene, grid, goal)
                                       : DetourMap(scene, grid, goal));
  });
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.detour",
      "`detour`: the detour heatmap's numbers (the waypoint each cell's click picks, its "
      "shortened route and the geometric optimum from it), the scene loaded as the lab loads "
      "it, the goal its middle waypoint. Reference: every cell on its own, the geometric optimum "
      "solved from scratch; fast: each picked waypoint once, over the corners' graph built once "
      "(its building timed too). `800x600 cell 10` covers 4,800 cells of the scene's top-left; "
      "`1920x1080 cell 10`, 20,736 cells, the whole window, where every waypoint is picked.");
  const SceneSetup medium{SceneKind::Medium, 1000, 300, 1};
  for (const bool reference : {true, false}) {
    RegisterTimed(
        "detour 800x600 cell 10/" + medium.Name() + (reference ? "/reference" : "/fast"),
        [medium, reference](benchmark::State& s) {
          Detour(s, medium, HeatGrid(800, 600, 10), reference);
        },
        reference ? 1 : 5);
  }
  RegisterTimed("detour 1920x1080 cell 10/" + medium.Name() + "/fast",
                [medium](benchmark::State& s) {
                  Detour(s, medium, HeatGrid(1920, 1080, 10), false);
                },
                5);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
