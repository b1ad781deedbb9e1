#pragma once
// The scene files read from JSON as it is parsed, every value checked against the format as it
// comes.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/json/scene_json.h"
#include "files/stored_graph.h"
#include "files/stored_obstacles.h"

// Where reading JSON failed.
enum class SceneJsonFault {
  None,
  Syntax,  // not JSON at all; text says where and what
  Scene,   // JSON, but not a scene; text names the key's path and what is wrong
  Memory,  // no memory for the records
  Read,    // the source could not be read
};

struct SceneJsonError {
  SceneJsonFault fault = SceneJsonFault::None;
  std::string text;
};

// Reads up to size bytes into to: how many, 0 at the end, -1 when the read failed.
using JsonSource = std::function<std::ptrdiff_t(char* to, std::size_t size)>;

// Reads the parts present (at least one) from JSON, checking the whole text: a fault in the JSON
// itself is reported before one in the scene. Parts are set only on success. Progress is the
// number of bytes read.
SceneJsonError ReadSceneJson(const JsonSource& source, std::optional<StoredGraph>& graph,
                             std::optional<StoredObstacles>& obstacles,
                             const SceneJsonProgress& progress = nullptr);

// ReadSceneJson of text in memory; false with where and what in error, for example
// "waypoints[2].links[0].cost_bits is not 0x and 8 hex digits".
bool SceneFromJsonText(std::string_view text, std::optional<StoredGraph>& graph,
                       std::optional<StoredObstacles>& obstacles, std::string& error);
