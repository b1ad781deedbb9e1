#pragma once
// replay: the editor run over a text script of keys and clicks, its W and E in a given folder.

#include <string>

#include "tools/tool_streams.h"

struct ReplayOptions {
  std::string scriptPath;
  // Where W and E write and read the scene files.
  std::string folder = ".";
  // The client area's pixels at the end of the script; empty for none.
  std::string image;
  bool json = false;
};

// The editor's own status, or kExitFailure when the script cannot be run or an image could not be
// written.
int RunReplay(const ReplayOptions& options, ToolStreams streams);
