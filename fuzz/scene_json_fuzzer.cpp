// Feeds arbitrary text to the JSON import. Text it takes must write back as JSON that reads as
// the same records; text it refuses must say why, and hand back nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "files/graph_file.h"
#include "files/json/scene_json_reader.h"
#include "files/json/scene_json_writer.h"
#include "files/obstacle_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  std::string error;
  if (!SceneFromJsonText(text, graph, obstacles, error)) {
    Check(!graph && !obstacles && !error.empty());
    return 0;
  }
  Check(graph || obstacles);
  if (graph) Check(graph->linkCounts.size() == graph->records.size());

  const std::vector<std::uint8_t> json = BytesOf([&](FileSink& sink) {
    WriteSceneJson(sink, graph ? &*graph : nullptr, obstacles ? &*obstacles : nullptr);
  });
  std::optional<StoredGraph> graphAgain;
  std::optional<StoredObstacles> obstaclesAgain;
  Check(SceneFromJsonText(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()),
                          graphAgain, obstaclesAgain, error));
  Check(graph.has_value() == graphAgain.has_value());
  Check(obstacles.has_value() == obstaclesAgain.has_value());
  if (graph) Check(StoredGraphBytes(*graph) == StoredGraphBytes(*graphAgain));
  if (obstacles) Check(StoredObstacleBytes(*obstacles) == StoredObstacleBytes(*obstaclesAgain));
  return 0;
}
