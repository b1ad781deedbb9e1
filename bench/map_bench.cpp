// Grid maps: importing the committed 512 x 512 room map with corner waypoints (the whole import,
// and its parts: reading and planning, the obstacle clicks, the waypoint clicks, the files'
// bytes), and a study of its 2,000 scenarios (all four routes of each) on one thread and on
// eight, with the clicks and the putting back alone beside it. The peer's times for the same map
// and scenarios come from bench/pathfinding_peer.js, in the same rows.

#include <fstream>
#include <iterator>
#include <string>

#include "bench_support.h"
#include "counting_sink.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "lab/grid/map_scene.h"
#include "lab/study/scenario_study.h"

namespace {

// Also the stem of the scenario file: appending ".scen" gives "rooms512.map.scen", read by
// ImportedMap.
const std::string kMap = std::string(QUORVANE_MAPS_DIR) + "/rooms512.map";

// Binary mode hands the parsers the file's bytes as they are on every platform; a file that cannot
// be opened ends the program rather than letting an empty map be timed.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) std::abort();
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

GridMap ReadMap() {
  std::string error;
  auto map = ParseGridMap(ReadText(kMap), error);
  if (!map) std::abort();
  return *map;
}

// The end of the span is the moment of the call, so call it right after the work being timed. The
// steady clock cannot jump when the system time is set.
double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

enum class ImportPart { whole, plan, obstacleClicks, waypointClicks, files };

// Each iteration runs the entire import whatever the part; the part only selects which span is
// reported. That way the waypoint clicks find all obstacles in place and the file bytes are made
// from a full scene.
void Import(benchmark::State& state, ImportPart part) {
  const WaypointRule corners;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    double seconds = 0;
    std::string error;
    const std::string text = ReadText(kMap);
    const auto map = ParseGridMap(text, error);
    const MapScenePlan plan = PlanMapScene(*map, kDefaultCellSize, corners);
    // Measured from t0, so this figure holds the file read and the parsing as well as the
    // planning.
    if (part == ImportPart::plan) seconds = Seconds(t0);
    ObstacleSet obstacles;
    WaypointGraph graph{obstacles};
    // The plan is split in two so that each kind of click gets its own clock. Each half is built
    // before its clock starts, which keeps that cost out of the click figures, though it does
    // count in the whole.
    MapScenePlan drawn{plan.obstacles, {}};
    const auto t1 = std::chrono::steady_clock::now();
    PlaceMapScene(drawn, obstacles, graph);
    if (part == ImportPart::obstacleClicks) seconds = Seconds(t1);
    MapScenePlan placed{{}, plan.waypoints};
    const auto t2 = std::chrono::steady_clock::now();
    PlaceMapScene(placed, obstacles, graph);
    if (part == ImportPart::waypointClicks) seconds = Seconds(t2);
    const auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(GraphFileBytes(graph));
    benchmark::DoNotOptimize(ObstacleFileBytes(obstacles));
    if (part == ImportPart::files) seconds = Seconds(t3);
    if (part == ImportPart::whole) seconds = Seconds(t0);
    // Exactly one of the five tests above matches, so seconds has been set by now. Tearing down
    // the graph and obstacles comes after this and is not counted.
    state.SetIterationTime(seconds);
    state.counters["waypoints"] = static_cast<double>(graph.items.size());
    state.counters["obstacles"] = static_cast<double>(obstacles.items.size());
  }
}

struct Imported {
  std::vector<WaypointRecord> waypoints;
  std::vector<ObstacleRecord> obstacles;
  std::vector<ScenarioQuery> queries;
};

// Built once, on the first call, and shared by Study and Clicks; both call it before their loops,
// so the import never falls inside a timed span.
const Imported& ImportedMap() {
  static const Imported imported = [] {
    Imported r;
    const GridMap map = ReadMap();
    ObstacleSet obstacles;
    WaypointGraph graph{obstacles};
    PlaceMapScene(PlanMapScene(map, kDefaultCellSize, {}), obstacles, graph);
    // The scene goes through its file bytes and back, so the study works on records as parsed from
    // saved files, not on the live graph.
    if (!ParseGraphRecords(GraphFileBytes(graph), "path.dat", r.waypoints).Succeeded() ||
        !ParseObstacleRecords(ObstacleFileBytes(obstacles), "obs.dat", r.obstacles).Succeeded())
      std::abort();
    std::string error;
    const auto scenarios = ParseScenarios(ReadText(kMap + ".scen"), error);
    if (!scenarios || !CheckScenarios(*scenarios, map, error)) std::abort();
    // Must be the cell size the scene was planned with, or starts and goals would not line up with
    // the waypoints. At the legend's 8 pixels a cell, the 512-cell side spans 4,096 pixels.
    r.queries = ScenarioQueries(*scenarios, kDefaultCellSize);
    return r;
  }();
  return imported;
}

void Study(benchmark::State& state, int threads) {
  const Imported& r = ImportedMap();
  for (auto _ : state) {
    CountingSink sink;
    StudyRun run;
    run.threads = threads;
    const auto t0 = std::chrono::steady_clock::now();
    RunScenarioStudy(r.waypoints, r.obstacles, r.queries, run, sink);
    state.SetIterationTime(Seconds(t0));
    // One row is expected per query, 2,000 for this map. The check follows the timing, so it costs
    // the figure nothing.
    if (sink.count != r.queries.size()) std::abort();
  }
}

void Clicks(benchmark::State& state) {
  const Imported& r = ImportedMap();
  for (auto _ : state) {
    // Built before the clock starts, so unlike the study's time this figure leaves out setting up
    // the scene.
    ScenarioScene scene(r.waypoints, r.obstacles);
    const auto t0 = std::chrono::steady_clock::now();
    for (const ScenarioQuery& q : r.queries) {
      benchmark::DoNotOptimize(scene.Click(q.start, q.goal));
      // Puts the scene back before the next query, so each pair of clicks meets the same scene and
      // earlier endpoints do not pile up.
      scene.Restore();
    }
    state.SetIterationTime(Seconds(t0));
  }
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.maps",
      "`import`: `import-map` of docs/maps/rooms512.map (512 x 512 cells of 8 pixels, 4,200 or so "
      "border obstacles, 3,100 or so corner waypoints) up to the files' bytes: `import` is the "
      "whole, `import read and plan` reading the map and finding its borders and corners, "
      "`import obstacle clicks` and `import waypoint clicks` the editor's clicks that make the "
      "scene, `import file bytes` the two files' bytes. `scenario study`: `study --scen` of "
      "its 2,000 scenarios, each clicked in, its four routes found and the scene put back, rows "
      "counted and dropped, the whole study's time (the corners' graph included); `scenario "
      "clicks`: the two clicks, the picks and the putting back of every scenario, alone. The "
      "peer's columns beside the scenario study: its time for the same 2,000 scenarios, and that "
      "time over ours (`/ fast`).");
  RegisterTimed("import/rooms512/fast", [](benchmark::State& s) { Import(s, ImportPart::whole); }, 3);
  RegisterTimed("import read and plan/rooms512/fast",
                [](benchmark::State& s) { Import(s, ImportPart::plan); }, 3);
  RegisterTimed("import obstacle clicks/rooms512/fast",
                [](benchmark::State& s) { Import(s, ImportPart::obstacleClicks); }, 3);
  RegisterTimed("import waypoint clicks/rooms512/fast",
                [](benchmark::State& s) { Import(s, ImportPart::waypointClicks); }, 3);
  RegisterTimed("import file bytes/rooms512/fast",
                [](benchmark::State& s) { Import(s, ImportPart::files); }, 3);
  RegisterTimed("scenario study/rooms512/S2000/fast", [](benchmark::State& s) { Study(s, 1); }, 3);
  RegisterTimed("scenario study 8 threads/rooms512/S2000/fast",
                [](benchmark::State& s) { Study(s, 8); }, 3);
  RegisterTimed("scenario clicks/rooms512/S2000/fast", Clicks, 3);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
