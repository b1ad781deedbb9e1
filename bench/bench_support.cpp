/*
 * Keeps one prepared scene and one temporary folder in function statics, both made on first use,
 * and gives benchmarks a common way to register, pick search endpoints and run. Cases must be
 * registered before RunBenchmarks, which runs their bodies.
 */
#include "bench_support.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <random>

PreparedScene& SharedScene(const SceneSetup& setup) {
  static std::unique_ptr<PreparedScene> current;
  if (current && current->setup.Name() == setup.Name() && current->setup.seed == setup.seed) {
    return *current;
  }
  // Frees the old scene before building the next, so references returned for an earlier setup
  // become invalid here.
  current.reset();
  current = std::make_unique<PreparedScene>();
  PreparedScene& p = *current;
  p.setup = setup;
  p.plan = PlanScene(setup);
  DrawObstacles(p.obstacles, p.plan);
  // The replay below needs this history, which itself needs the obstacles already drawn.
  p.history = ComputeLinkHistory(p.obstacles, p.plan.waypoints);
  p.master = std::make_unique<WaypointGraph>(p.obstacles);
  PlaceByReplay(*p.master, p.plan.waypoints, p.history);
  p.clicks = ClickPositions(setup, 64);
  return p;
}

void RegisterTimed(const std::string& name, std::function<void(benchmark::State&)> body,
                   int repetitions) {
  // With manual time, body must call SetIterationTime itself.
  benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) { body(state); })
      ->Iterations(1)
      ->Repetitions(repetitions)
      ->UseManualTime()
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

std::pair<std::size_t, std::size_t> SearchEndpoints(std::size_t k, std::size_t n) {
  std::mt19937 random(static_cast<std::uint32_t>(k * 7919 + n));
  std::uniform_int_distribution<std::size_t> pick(0, n - 1);
  const std::size_t start = pick(random);
  std::size_t goal = pick(random);
  // Steps to the next index, wrapping at the end: with n = 1000, a double 999 becomes goal 0.
  // Needs n of at least 2.
  if (goal == start) goal = (goal + 1) % n;
  return {start, goal};
}

int RunBenchmarks(int argc, char** argv) {
  // Removes the flags it recognizes from argv, so the check below sees only leftovers.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

const std::string& BenchFolder() {
  static const std::string folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(BenchFolder()); });
    return pattern;
  }();
  return folder;
}
