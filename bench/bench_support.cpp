#include "bench_support.h"

PreparedScene& SharedScene(const SceneSetup& setup) {
  static std::unique_ptr<PreparedScene> current;
  if (current && current->setup.Name() == setup.Name() && current->setup.seed == setup.seed) {
    return *current;
  }
  current.reset();
  current = std::make_unique<PreparedScene>();
  PreparedScene& p = *current;
  p.setup = setup;
  p.plan = PlanScene(setup);
  DrawObstacles(p.obstacles, p.plan);
  p.history = ComputeLinkHistory(p.obstacles, p.plan.waypoints);
  p.master = std::make_unique<WaypointGraph>(p.obstacles);
  PlaceByReplay(*p.master, p.plan.waypoints, p.history);
  p.clicks = ClickPositions(setup, 64);
  return p;
}

void RegisterTimed(const std::string& name, std::function<void(benchmark::State&)> body,
                   int repetitions) {
  benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) { body(state); })
      ->Iterations(1)
      ->Repetitions(repetitions)
      ->UseManualTime()
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
