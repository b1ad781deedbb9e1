#pragma once
// The JSON of the scene files, written as the records are walked.

#include <cstdint>

#include "files/file_sink.h"
#include "files/json/scene_json.h"
#include "files/stored_graph.h"
#include "files/stored_obstacles.h"

// The number of steps WriteSceneJson reports progress in: one per record.
std::uint64_t SceneJsonSteps(const StoredGraph* graph, const StoredObstacles* obstacles);

// Writes the JSON of whichever parts are given (indented by two, as it is printed), without a
// line end after it.
void WriteSceneJson(FileSink& out, const StoredGraph* graph, const StoredObstacles* obstacles,
                    const SceneJsonProgress& progress = nullptr);
