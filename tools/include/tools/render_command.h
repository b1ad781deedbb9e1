#pragma once
// render: the scene as the editor paints it, optionally with a route, to a PNG file; with
// --compare, the graph optimum and the geometric optimum drawn under the editor's route, and a
// legend.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/types.h"
#include "tools/editor_run.h"
#include "tools/scene_input.h"
#include "tools/tool_streams.h"

struct RenderOptions {
  SceneFileChoice files;
  // File ids of the route's start and goal; both or neither.
  std::optional<std::int32_t> from;
  std::optional<std::int32_t> to;
  bool shorten = true;
  bool compare = false;
  LONG width = kDefaultClientWidth;
  LONG height = kDefaultClientHeight;
  std::string image;
  // How the links show: "all" (as the editor paints them), "faint" or "none".
  std::string links = "all";
  bool json = false;
};

int RunRender(const RenderOptions& options, ToolStreams streams);
