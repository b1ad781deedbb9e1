// The streaming writer and reader against the plain reference that holds the whole document:
// the same text, and records that make the same files.
#include <gtest/gtest.h>

#include <random>

#include "files/graph_file.h"
#include "files/json/reference/reference_scene_json.h"
#include "files/json/scene_json_reader.h"
#include "files/json/scene_json_writer.h"
#include "files/obstacle_file.h"
#include "tests/files/json/random_stored_scene.h"

namespace {

TEST(SceneJsonStreaming, AgreesWithTheWholeDocumentReferenceBitForBit) {
  std::mt19937 random(15);
  for (int round = 0; round < 300; ++round) {
    const StoredGraph graph = RandomGraph(random);
    const StoredObstacles obstacles = RandomObstacles(random);
    const int parts = 1 + round % 3;  // obstacles, waypoints or both
    const StoredGraph* g = parts & 2 ? &graph : nullptr;
    const StoredObstacles* o = parts & 1 ? &obstacles : nullptr;

    const std::vector<std::uint8_t> streamed = BytesOf([&](FileSink& s) { WriteSceneJson(s, g, o); });
    const std::string text(streamed.begin(), streamed.end());
    ASSERT_EQ(text, ReferenceSceneJsonText(g, o)) << "round " << round;

    std::optional<StoredGraph> readGraph, referenceGraph;
    std::optional<StoredObstacles> readObstacles, referenceObstacles;
    std::string error, referenceError;
    ASSERT_TRUE(SceneFromJsonText(text, readGraph, readObstacles, error)) << error;
    ASSERT_TRUE(ReferenceSceneFromJson(text, referenceGraph, referenceObstacles, referenceError))
        << referenceError;
    ASSERT_EQ(readGraph.has_value(), referenceGraph.has_value());
    ASSERT_EQ(readObstacles.has_value(), referenceObstacles.has_value());
    // The records make the same files as those they came from.
    if (readGraph) {
      EXPECT_EQ(StoredGraphBytes(*readGraph), StoredGraphBytes(graph)) << "round " << round;
      EXPECT_EQ(StoredGraphBytes(*referenceGraph), StoredGraphBytes(graph)) << "round " << round;
    }
    if (readObstacles) {
      EXPECT_EQ(StoredObstacleBytes(*readObstacles), StoredObstacleBytes(obstacles));
      EXPECT_EQ(StoredObstacleBytes(*referenceObstacles), StoredObstacleBytes(obstacles));
    }
  }
}

}  // namespace
