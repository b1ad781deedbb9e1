// The graph file written and read, the plain reference through the C library's buffered files
// against the program's writer and reader, for the links of generated open scenes.
//
// The files lie in a temporary folder of the system's; a read reads the file the writer wrote
// before the benchmark, so it comes from the page cache. A read fills an emptied graph, made
// and destroyed outside the timed region.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "files/graph_file.h"
#include "files/reference/reference_graph_file.h"

namespace {

std::string FileOf(const SceneSetup& setup, const char* variant) {
  std::string name = setup.Name();
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return BenchFolder() + "/" + name + "-" + variant + ".dat";
}

void WriteReference(benchmark::State& state, const SceneSetup& setup) {
  PreparedScene& p = SharedScene(setup);
  const std::string path = FileOf(setup, "reference");
  TimeOnce(state, [&] {
    if (!ReferenceWriteGraphFile(*p.master, path)) state.SkipWithError("cannot write");
  });
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void WriteFast(benchmark::State& state, const SceneSetup& setup) {
  PreparedScene& p = SharedScene(setup);
  const std::string path = FileOf(setup, "fast");
  TimeOnce(state, [&] {
    if (!WriteGraphFile(*p.master, path).Succeeded()) state.SkipWithError("cannot write");
  });
}

// The file to read, written once.
const std::string& Written(const SceneSetup& setup) {
  static std::string name;
  static std::string path;
  if (name != setup.Name()) {
    PreparedScene& p = SharedScene(setup);
    path = FileOf(setup, "read");
    if (!WriteGraphFile(*p.master, path).Succeeded()) std::abort();
    name = setup.Name();
  }
  return path;
}

void ReadReference(benchmark::State& state, const SceneSetup& setup) {
  const std::string& path = Written(setup);
  ObstacleSet obstacles;
  auto graph = std::make_unique<ReferenceWaypointGraph>(obstacles);
  TimeOnce(state, [&] {
    if (ReferenceReadGraphFile(*graph, path).status != FileStatus::Ok) {
      state.SkipWithError("cannot read");
    }
  });
  graph.reset();
}

void ReadFast(benchmark::State& state, const SceneSetup& setup) {
  const std::string& path = Written(setup);
  ObstacleSet obstacles;
  auto graph = std::make_unique<WaypointGraph>(obstacles);
  TimeOnce(state, [&] {
    if (ReadGraphFile(*graph, path).status != FileStatus::Ok) state.SkipWithError("cannot read");
  });
  graph.reset();
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.graphfile",
      "`graphfile`: the graph file of an open scene written, and read into an emptied graph "
      "(the file in the page cache), in a temporary folder; W317 holds 100,172 links and W1000 "
      "999,000. The reference writes and reads one value at a time through the C library's "
      "buffered files (no sync), with an ordered map from file ids to new ids and a search by "
      "id per link; the program writes the bytes at once and replaces the file atomically "
      "(written to a temporary file, synced, renamed, the folder synced), and reads the whole "
      "file, checks it, then makes the waypoints and links.");
  struct Scene {
    SceneSetup setup;
    int repetitions;
  };
  const Scene scenes[] = {{{SceneKind::Open, 317, 30, 1}, 21},
                          {{SceneKind::Open, 1000, 30, 1}, 11}};
  for (const Scene& s : scenes) {
    const SceneSetup setup = s.setup;
    const std::string name = setup.Name();
    RegisterTimed(
        "graphfile/write/" + name + "/reference",
        [setup](benchmark::State& st) { WriteReference(st, setup); }, s.repetitions);
    RegisterTimed(
        "graphfile/write/" + name + "/fast",
        [setup](benchmark::State& st) { WriteFast(st, setup); }, s.repetitions);
    RegisterTimed(
        "graphfile/read/" + name + "/reference",
        [setup](benchmark::State& st) { ReadReference(st, setup); }, s.repetitions);
    RegisterTimed(
        "graphfile/read/" + name + "/fast", [setup](benchmark::State& st) { ReadFast(st, setup); },
        s.repetitions);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
