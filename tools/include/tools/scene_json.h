#pragma once
// The scene files as JSON and back, byte for byte: every float goes with its bit pattern, and
// counts stored as 0 or below are kept.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/obstacle_record.h"
#include "files/waypoint_record.h"

// JSON whose numbers with a fraction are floats, read and written at float precision.
using SceneJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                       std::int64_t, std::uint64_t, float>;

// A graph file's content exactly: its records and its counts as stored.
struct StoredGraph {
  std::int32_t count = 0;  // the number of records, or a stored count of 0 or below
  std::vector<WaypointRecord> records;
  std::vector<std::int32_t> linkCounts;  // one per record, likewise
};

struct StoredObstacles {
  std::int32_t count = 0;
  std::vector<ObstacleRecord> records;
};

// Reads and checks a file with the editor's reader, keeping the stored counts.
FileResult ReadStoredGraph(const std::string& path, StoredGraph& graph);
FileResult ReadStoredObstacles(const std::string& path, StoredObstacles& obstacles);

// The file's bytes; for a sound file read without bytes after its last record, exactly those.
std::vector<std::uint8_t> StoredGraphBytes(const StoredGraph& graph);
std::vector<std::uint8_t> StoredObstacleBytes(const StoredObstacles& obstacles);

// The JSON of whichever parts are given.
SceneJson SceneToJson(const StoredGraph* graph, const StoredObstacles* obstacles);
// Reads the parts present (at least one). On a fault, false with where and what in error,
// for example "waypoints[2].links[0].cost_bits: 0x42c8 is not 0x and 8 hex digits".
bool SceneFromJson(const SceneJson& json, std::optional<StoredGraph>& graph,
                   std::optional<StoredObstacles>& obstacles, std::string& error);
