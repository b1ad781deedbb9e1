// The JSON bridge: export and import of a scene of 8,000 waypoints and about 5.7 million links,
// the streaming forms against the plain reference that builds the whole document in memory.
//
// The JSON lies in a temporary folder of the system's (in the page cache when it is read);
// export writes it there through a file stream, as the tool writes to a redirected standard
// output. Memory is measured by this program's allocator: the peak of bytes in use during one
// run, over what was in use before it; the legend gives the figures of one run of each, beside
// the peak of reading the same scene from its binary graph file.

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <random>
#include <string>

#include "bench_support.h"
#include "files/file_io.h"
#include "files/graph_file.h"
#include "files/input_file.h"
#include "files/json/reference/reference_scene_json.h"
#include "files/json/scene_json_reader.h"
#include "files/json/scene_json_writer.h"
#include "files/scene_files.h"

namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size + 16);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = size;
  const std::size_t now = inUse += size;
  std::size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(p) + 16;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - 16;
  inUse -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr int kWaypoints = 8000;
constexpr int kLinksPerWaypoint = 712;  // 5,696,000 links

// Waypoints at whole pixels of a 1920 x 1080 window, each linked to kLinksPerWaypoint others at
// their distance, as the editor's links are.
const StoredGraph& Scene() {
  static const StoredGraph graph = [] {
    StoredGraph g;
    std::mt19937_64 random(7);
    g.records.resize(kWaypoints);
    for (int i = 0; i < kWaypoints; ++i) {
      g.records[i].fileId = i;
      g.records[i].position = {static_cast<float>(40 + random() % 1840), 0.0f,
                               static_cast<float>(40 + random() % 1000)};
    }
    for (int i = 0; i < kWaypoints; ++i) {
      WaypointRecord& r = g.records[i];
      r.links.reserve(kLinksPerWaypoint);
      for (int j = 0; j < kLinksPerWaypoint; ++j) {
        const auto target = static_cast<std::int32_t>(random() % kWaypoints);
        const Vec3& a = r.position;
        const Vec3& b = g.records[target].position;
        const float cost = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
        r.links.push_back({target, cost});
      }
      g.linkCounts.push_back(kLinksPerWaypoint);
    }
    g.count = kWaypoints;
    return g;
  }();
  return graph;
}

const std::string& JsonPath() {
  static const std::string path = BenchFolder() + "/scene.json";
  return path;
}

const std::string& BinaryPath() {
  static const std::string path = BenchFolder() + "/path.dat";
  return path;
}


void ExportFast() {
  std::ofstream out(JsonPath(), std::ios::binary | std::ios::trunc);
  StreamSink sink(out);
  WriteSceneJson(sink, &Scene(), nullptr);
  sink.Append("\n");
  if (sink.Flush() != 0) std::abort();
}

void ExportReference() {
  std::ofstream out(JsonPath() + ".reference", std::ios::binary | std::ios::trunc);
  out << ReferenceSceneJsonText(&Scene(), nullptr) << '\n';
}

void ImportFast() {
  InputFile in;
  if (in.Open(JsonPath()).status != FileStatus::Ok) std::abort();
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  const SceneJsonError error = ReadSceneJson(
      [&](char* to, std::size_t size) { return in.ReadSome(to, size); }, graph, obstacles);
  if (error.fault != SceneJsonFault::None || graph->records.size() != kWaypoints) std::abort();
}

void ImportReference() {
  std::vector<std::uint8_t> bytes;
  if (ReadWholeFile(JsonPath(), bytes).status != FileStatus::Ok) std::abort();
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  std::string error;
  if (!ReferenceSceneFromJson(std::string(bytes.begin(), bytes.end()), graph, obstacles, error)) {
    std::abort();
  }
}

void ReadBinary() {
  StoredGraph graph;
  if (ReadStoredGraph(BinaryPath(), graph).status != FileStatus::Ok) std::abort();
}

// Seconds and peak bytes of one run of op.
template <typename Op>
std::pair<double, double> Measure(Op&& op) {
  const std::size_t before = inUse.load();
  peak = before;
  const auto start = std::chrono::steady_clock::now();
  op();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, static_cast<double>(peak.load() - before)};
}

std::string Figures(const char* what, std::pair<double, double> run, double jsonBytes) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %.2f s (%.0f MB/s), peak %.1f MB", what, run.first,
                jsonBytes / run.first / 1e6, run.second / 1e6);
  return text;
}

void RegisterAll() {
  Scene();
  if (!SaveStoredScene(&Scene(), nullptr, BinaryPath(), "").Succeeded()) std::abort();
  const auto exported = Measure(ExportFast);
  const double jsonBytes = static_cast<double>(std::filesystem::file_size(JsonPath()));
  const auto imported = Measure(ImportFast);
  const auto binary = Measure(ReadBinary);
  char sizes[200];
  std::snprintf(sizes, sizeof sizes,
                "%d waypoints, %d links, %.1f MB of JSON, %.1f MB of graph file", kWaypoints,
                kWaypoints * kLinksPerWaypoint, jsonBytes / 1e6,
                static_cast<double>(std::filesystem::file_size(BinaryPath())) / 1e6);
  benchmark::AddCustomContext(
      "legend.scenejson",
      std::string("`scenejson`: `export` writes the JSON of a graph of ") + sizes +
          ", to a file through a file stream; `import` reads that file into records, as the "
          "tool's commands do without writing the scene files. The reference builds the whole "
          "document with nlohmann-json and prints it, or reads the whole file, parses it into "
          "a document and then takes the records from it. One run of each streaming form, "
          "memory from the allocator: " +
          Figures("export", exported, jsonBytes) + "; " + Figures("import", imported, jsonBytes) +
          "; reading the binary graph file: peak " + std::to_string(binary.second / 1e6) +
          " MB.");
  RegisterTimed("scenejson/export/W8000/L5.7M/reference",
                [](benchmark::State& st) { TimeOnce(st, ExportReference); }, 2);
  RegisterTimed("scenejson/export/W8000/L5.7M/fast",
                [](benchmark::State& st) { TimeOnce(st, ExportFast); }, 5);
  RegisterTimed("scenejson/import/W8000/L5.7M/reference",
                [](benchmark::State& st) { TimeOnce(st, ImportReference); }, 2);
  RegisterTimed("scenejson/import/W8000/L5.7M/fast",
                [](benchmark::State& st) { TimeOnce(st, ImportFast); }, 5);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
