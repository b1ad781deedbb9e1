#pragma once
// heatmap: a grid of cells over the client area coloured by viridis, with the scene as the
// editor paints it drawn over the cells and a legend below: the detour of the route a click in
// each cell picks, the cells that see no waypoint, or how often a study's searches took each
// link; the numbers as CSV.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/types.h"
#include "tools/client_size.h"
#include "tools/scene_input.h"
#include "tools/tool_streams.h"

enum class HeatmapKind { detour, unseen, usage };

struct HeatmapOptions {
  SceneFileChoice files;
  std::optional<HeatmapKind> kind;
  std::optional<std::int32_t> to;  // detour: the goal's file id
  std::string database;            // usage: the study
  std::int32_t cell = 10;
  LONG width = kDefaultClientWidth;
  LONG height = kDefaultClientHeight;
  std::string image;
  std::string csv;  // none when empty
  // How the links show: "all" (as the editor paints them), "faint" or "none".
  std::string links = "all";
  bool json = false;
};

int RunHeatmap(const HeatmapOptions& options, ToolStreams streams);
