#pragma once
// What the benchmark programs share: the generated scenes, timing one operation per
// repetition, and registering a case under the name the table reads.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/generator/scene_generator.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

// A scene made once and shared by every benchmark of its setup.
struct PreparedScene {
  SceneSetup setup;
  ScenePlan plan;
  ObstacleSet obstacles;
  LinkHistory history;
  // Holds the scene as placed one by one; copies are made from it.
  std::unique_ptr<WaypointGraph> master;
  // Where measured clicks go, one per repetition.
  std::vector<Vec3> clicks;
};

// The scene of setup; only the latest is kept, so register the cases of one scene together.
PreparedScene& SharedScene(const SceneSetup& setup);

// A folder of the program's own for the files a run writes, made on first use and removed at exit.
const std::string& BenchFolder();

// Times one call of op on the state's single iteration (manual time).
template <typename Op>
void TimeOnce(benchmark::State& state, Op&& op) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    op();
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

// Registers name (for example "<operation>/<scene>/<variant>"; the table pairs the variants
// reference, fast and floor of one case) to run body once per repetition, with manual time,
// reporting the aggregates only.
void RegisterTimed(const std::string& name, std::function<void(benchmark::State&)> body,
                   int repetitions);

// The start and goal (indices) of the k-th search in a scene of n waypoints: two distinct
// waypoints, the same for every program and variant.
std::pair<std::size_t, std::size_t> SearchEndpoints(std::size_t k, std::size_t n);

// Runs the registered benchmarks as a benchmark program's main does.
int RunBenchmarks(int argc, char** argv);
