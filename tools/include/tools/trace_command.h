#pragma once
// trace: the editor's search between two waypoints, event by event (every link it looks at,
// every step forward, every back-up, the goal or giving up) and the shortening's jumps; as
// text, JSON, an animated GIF and numbered PNG frames.

#include <cstdint>
#include <string>

#include "platform/types.h"
#include "tools/client_size.h"
#include "tools/scene_input.h"
#include "tools/tool_streams.h"

struct TraceOptions {
  SceneFileChoice files;
  std::int32_t from = 0;  // file ids
  std::int32_t to = 0;
  bool json = false;
  std::string gif;     // the animation's file; none when empty
  std::string frames;  // an existing folder for the frames; none when empty
  std::string frameFormat = "png";  // the frames' files: png, svg or pdf
  LONG width = kDefaultClientWidth;
  LONG height = kDefaultClientHeight;
  std::int32_t delay = 250;  // milliseconds each event's frame is shown, a multiple of 10
};

int RunTrace(const TraceOptions& options, ToolStreams streams);
