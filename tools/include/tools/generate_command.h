#pragma once
// generate: a random scene made as a user makes one, click by click in the editor.

#include <cstdint>
#include <string>

#include "scene/generator/clicked_scene.h"
#include "tools/client_size.h"
#include "tools/tool_streams.h"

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
