#pragma once
// generate: a random scene made as a user makes one, click by click in the editor.

#include <cstdint>
#include <string>

#include "scene/generator/clicked_scene.h"
#include "tools/client_size.h"
#include "tools/tool_streams.h"

// The largest scene generate makes. Every waypoint may link to every other, so links grow with
// the square of the waypoints: 10,000 waypoints can take about 10^8 links (several GB).
inline constexpr std::int32_t kMaxGeneratedWaypoints = 10000;
inline constexpr std::int32_t kMaxGeneratedObstacles = 100000;

struct GenerateOptions {
  // The counts, the seed and the client area the clicks fall in.
  ClickedSceneSetup scene{0, 0, 0, kDefaultClientWidth, kDefaultClientHeight};
  std::string folder = ".";
  // Draw a progress bar on err (which is a terminal).
  bool progress = false;
  bool json = false;
};

// Makes the scene of random clicks in the client area (MakeClickedScene of the seed) and writes
// path.dat and then obs.dat into the folder, as W does.
int RunGenerate(const GenerateOptions& options, ToolStreams streams);
