// The graph file written and read, the plain reference through the C library's buffered files
// against the program's writer and reader, for the links of generated open scenes.
//
// The files lie in a temporary folder of the system's; a read reads the file the writer wrote
// before the benchmark, so it comes from the page cache. A read fills a graph emptied outside
// the timed region, the same graph for every repetition of a case, as the editor's load
// empties its one graph and reads into it.

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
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

// The graph a case reads into, kept from one repetition to the next and emptied before each
// read, as the editor's load empties its graph.
template <typename Graph>
Graph& EmptiedGraph(const SceneSetup& setup) {
  static ObstacleSet obstacles;
  static std::unique_ptr<Graph> graph;
  static std::string name;
  if (name != setup.Name()) {
    graph = std::make_unique<Graph>(obstacles);
    name = setup.Name();
  }
  graph->Clear();
  return *graph;
}

void ReadReference(benchmark::State& state, const SceneSetup& setup) {
  const std::string& path = Written(setup);
  ReferenceWaypointGraph& graph = EmptiedGraph<ReferenceWaypointGraph>(setup);
  TimeOnce(state, [&] {
    if (ReferenceReadGraphFile(graph, path).status != FileStatus::Ok) {
      state.SkipWithError("cannot read");
    }
  });
}

void ReadFast(benchmark::State& state, const SceneSetup& setup) {
  const std::string& path = Written(setup);
  WaypointGraph& graph = EmptiedGraph<WaypointGraph>(setup);
  TimeOnce(state, [&] {
    if (ReadGraphFile(graph, path).status != FileStatus::Ok) state.SkipWithError("cannot read");
  });
}

// Bytes held from the allocator, counted by the replacements of the allocation functions below.
std::atomic<std::int64_t> liveBytes{0};

// The bytes the links of a graph read from the file of setup's scene take from the allocator:
// what the graph holds after reading it, less what it holds after reading the same waypoints
// with no links, over the number of links.
double BytesPerLink(const SceneSetup& setup) {
  PreparedScene& p = SharedScene(setup);
  std::size_t links = 0;
  for (const auto& w : p.master->items) links += w->links.items.size();
  const std::string withLinks = FileOf(setup, "bytes");
  const std::string without = FileOf(setup, "bytes-no-links");
  if (!WriteGraphFile(*p.master, withLinks).Succeeded()) std::abort();
  {
    ObstacleSet none;
    WaypointGraph bare{none};
    for (const auto& w : p.master->items) {
      bare.nextId = w->id;
      bare.Create()->position = w->position;
    }
    if (!WriteGraphFile(bare, without).Succeeded()) std::abort();
  }
  auto held = [](const std::string& path) {
    ObstacleSet none;
    const std::int64_t before = liveBytes.load();
    auto graph = std::make_unique<WaypointGraph>(none);
    if (ReadGraphFile(*graph, path).status != FileStatus::Ok) std::abort();
    return liveBytes.load() - before;
  };
  const std::int64_t full = held(withLinks);
  const std::int64_t bare = held(without);
  return static_cast<double>(full - bare) / static_cast<double>(links);
}

void RegisterAll() {
  {
    char text[512];
    const double open = BytesPerLink({SceneKind::Open, 1000, 30, 1});
    const double medium = BytesPerLink({SceneKind::Medium, 1000, 300, 1});
    std::snprintf(text, sizeof text,
                  "Bytes per link, counted from the allocator (the usable size of every block "
                  "the graph holds, links read from the file against the same waypoints read "
                  "without links): %.2f for open/W1000/O30 (999,000 links), %.2f for "
                  "medium/W1000/O300. A link is 20 bytes in its slab (packed, no padding) and 8 in its list.",
                  open, medium);
    benchmark::AddCustomContext("legend.graphfile bytes", text);
  }
  benchmark::AddCustomContext(
      "legend.graphfile",
      "`graphfile`: the graph file of an open scene written, and read into an emptied graph "
      "(the one graph of the case, emptied before each read as the editor's load empties it; "
      "the file in the page cache), in a temporary folder; W317 holds 100,172 links and W1000 "
      "999,000. The reference writes and reads one value at a time through the C library's "
      "buffered files (no sync), with an ordered map from file ids to new ids and a search by "
      "id per link; the program writes the bytes at once and replaces the file atomically "
      "(written to a temporary file, synced, renamed, the folder synced), and reads it as the "
      "editor's E and the lab read it: the whole file checked into records, then the waypoints "
      "and links made from them.");
  struct Scene {
    SceneSetup setup;
    int repetitions;
  };
  const Scene scenes[] = {{{SceneKind::Open, 317, 30, 1}, 21},
                          {{SceneKind::Open, 1000, 30, 1}, 11}};
  // The scale series of the read.
  for (SceneKind kind : {SceneKind::Open, SceneKind::Medium, SceneKind::Dense}) {
    for (int w : {100, 300, 1000, 3000}) {
      for (int o : {300, 900}) {
        const SceneSetup setup{kind, w, o, 1};
        const std::string name = setup.Name();
        const int repetitions = w >= 3000 ? 5 : 11;
        RegisterTimed(
            "graphfile/read/" + name + "/reference",
            [setup](benchmark::State& st) { ReadReference(st, setup); }, repetitions);
        RegisterTimed(
            "graphfile/read/" + name + "/fast",
            [setup](benchmark::State& st) { ReadFast(st, setup); }, repetitions);
      }
    }
  }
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

// The allocation functions, counting the usable size of every block the allocator hands out.
void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  liveBytes += static_cast<std::int64_t>(malloc_usable_size(p));
  return p;
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  const auto a = static_cast<std::size_t>(alignment);
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (p == nullptr) throw std::bad_alloc();
  liveBytes += static_cast<std::int64_t>(malloc_usable_size(p));
  return p;
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return ::operator new(size, alignment);
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  liveBytes -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { ::operator delete(p); }

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
