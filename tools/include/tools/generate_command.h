#pragma once
// generate: a random scene made as a user makes one, click by click in the editor.

#include <cstdint>
#include <string>

#include "platform/types.h"
#include "tools/client_size.h"
#include "tools/tool_streams.h"

// The largest scene generate makes. Every waypoint may link to every other, so links grow with
// the square of the waypoints: 10,000 waypoints can take about 10^8 links (several GB).
inline constexpr std::int32_t kMaxGeneratedWaypoints = 10000;
inline constexpr std::int32_t kMaxGeneratedObstacles = 100000;

struct GenerateOptions {
  std::int32_t waypoints = 0;
  std::int32_t obstacles = 0;
  std::uint64_t seed = 0;
  // The client area the clicks fall in.
  LONG width = kDefaultClientWidth;
  LONG height = kDefaultClientHeight;
  std::string folder = ".";
  // Draw a progress bar on err (which is a terminal).
  bool progress = false;
  bool json = false;
};

// Clicks in obstacle mode, two per obstacle, then one click per waypoint in point mode, each at a
// random whole point of the client area (x, then y, from SceneRandom); writes path.dat and then
// obs.dat into the folder, as W does.
int RunGenerate(const GenerateOptions& options, ToolStreams streams);
