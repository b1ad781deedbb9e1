#pragma once
// The JSON of the scene files the plain way: the whole document built in memory with
// nlohmann-json, then printed or checked. It is the oracle of the streaming bridge's tests and
// the baseline of its benchmarks; keep it plain.

#include <optional>
#include <string>

#include "files/stored_graph.h"
#include "files/stored_obstacles.h"

// The JSON of whichever parts are given, as export prints it (indented by two, no line end).
std::string ReferenceSceneJsonText(const StoredGraph* graph, const StoredObstacles* obstacles);

// Parses text whole, then reads the parts present (at least one). On a fault, false with where
// and what in error (text that is no JSON: "not JSON: " and the parser's words).
bool ReferenceSceneFromJson(const std::string& text, std::optional<StoredGraph>& graph,
                            std::optional<StoredObstacles>& obstacles, std::string& error);
