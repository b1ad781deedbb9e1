// The lab: a whole study of every ordered pair of a medium scene (all four routes per query), on
// one thread and on eight, and the geometric optimum shared across a start's queries against
// its plain per-query form.
//
// Study figures are per query: the study's whole time (the shared corner graph and sightings
// included) over its queries, so queries a second are the inverse.

#include <thread>

#include "bench_support.h"
#include "counting_sink.h"
#include "lab/optima/geometric_optimum.h"
#include "lab/lab_scene.h"
#include "lab/study/study.h"
#include "scene_records.h"

namespace {

void Study(benchmark::State& state, const SceneSetup& setup, int threads) {
  const SceneRecordSet r = SceneRecords(setup);
  const LabScene scene(r.waypoints, r.obstacles);
  const QuerySet set = QuerySet::AllPairs(scene.Size());
  for (auto _ : state) {
    CountingSink sink;
    StudyRun run;
    run.threads = threads;
    const auto t0 = std::chrono::steady_clock::now();
    RunStudy(scene, set, run, sink);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds / static_cast<double>(sink.count));
  }
}

void Geometric(benchmark::State& state, const SceneSetup& setup, bool reference, std::size_t& next) {
  const SceneRecordSet r = SceneRecords(setup);
  const LabScene scene(r.waypoints, r.obstacles);
  static std::unique_ptr<GeometricOptimum> shared;
  if (!shared) shared = std::make_unique<GeometricOptimum>(scene.obstacles, 1);
  const std::size_t start = (next++ * 7919) % scene.Size();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t queries = 0;
    if (reference) {
      const std::size_t goal = (start * 31 + 17) % scene.Size();
      benchmark::DoNotOptimize(
          PlainGeometricOptimum(shared->Geometry(), scene.At(start)->position,
                                scene.At(goal)->position));
      queries = 1;
    } else {
      // One start's queries, as a study runs them: its sighting and search once, then every
      // goal (whose sightings a study finds once for all starts, so they are made outside).
      static std::vector<Sighting> goals;
      if (goals.empty())
        for (std::size_t g = 0; g < scene.Size(); ++g) goals.push_back(shared->Sight(scene.At(g)->position));
      const auto t1 = std::chrono::steady_clock::now();
      const Sighting& from = goals[start];
      const CornerDistances d = shared->FromStart(from);
      for (std::size_t g = 0; g < scene.Size(); ++g) {
        if (g == start) continue;
        benchmark::DoNotOptimize(shared->Path(from, d, goals[g]));
        ++queries;
      }
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
      state.SetIterationTime(seconds / static_cast<double>(queries));
      continue;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds / static_cast<double>(queries));
  }
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.study",
      "`study`: every ordered pair of the scene (999,000 queries at W1000), each with the "
      "editor's search and shortening, the graph optimum and the geometric optimum, rows "
      "counted and dropped; the figure is the whole study's time (the corners' graph and the "
      "sightings included) per query, so 1 / figure is queries a second. `8 threads` runs on 8 "
      "of the machine's cores.");
  benchmark::AddCustomContext(
      "legend.geometric",
      "`geometric`: the geometric optimum of one query. Reference: solved from scratch (a "
      "search over the start, the corners and the goal, each sight test made as it is "
      "reached). Fast: as a study shares it, one search from the start over the corners' "
      "graph, then each goal from its visible corners, per query of the start's 999.");
  const SceneSetup medium{SceneKind::Medium, 1000, 300, 1};
  RegisterTimed("study/" + medium.Name() + "/fast",
                [medium](benchmark::State& s) { Study(s, medium, 1); }, 1);
  RegisterTimed("study 8 threads/" + medium.Name() + "/fast",
                [medium](benchmark::State& s) { Study(s, medium, 8); }, 1);
  for (const bool reference : {true, false}) {
    auto next = std::make_shared<std::size_t>(0);
    RegisterTimed("geometric/" + medium.Name() + (reference ? "/reference" : "/fast"),
                  [medium, reference, next](benchmark::State& s) {
                    Geometric(s, medium, reference, *next);
                  },
                  5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
