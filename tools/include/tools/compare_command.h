#pragma once
// compare: the four routes of one query (the editor's greedy and shortened routes, the graph
// optimum, the geometric optimum), their lengths and the ratios, with the reasons for any ratio
// below 1.

#include <cstdint>

#include "tools/scene_input.h"
#include "tools/tool_streams.h"

struct CompareOptions {
  SceneFileChoice files;
  std::int32_t from = 0;  // file ids
  std::int32_t to = 0;
  bool json = false;
};

int RunCompare(const CompareOptions& options, ToolStreams streams);

// The record indices of the two file ids; reports each unknown one on err.
bool FindEndpoints(const SceneFileChoice& files, const std::vector<WaypointRecord>& records,
                   std::int32_t from, std::int32_t to, std::size_t& fromIndex,
                   std::size_t& toIndex, std::ostream& err);
