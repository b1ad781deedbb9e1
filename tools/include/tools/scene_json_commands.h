#pragma once
// export: the scene files as JSON; import: JSON back to the scene files.

#include <string>

#include "tools/scene_input.h"
#include "tools/tool_streams.h"

struct ExportOptions {
  SceneFileChoice files;
  // A progress bar on standard error for a long export (standard error is a terminal).
  bool progress = false;
};

int RunExport(const ExportOptions& options, ToolStreams streams);

struct ImportOptions {
  std::string jsonPath;
  // Where path.dat and obs.dat are written.
  std::string folder = ".";
  bool json = false;
  bool progress = false;
};

// Writes a file for each part the JSON holds: path.dat for waypoints, obs.dat for obstacles.
// Nothing is written unless the whole JSON is sound, and then both files or neither.
int RunImport(const ImportOptions& options, ToolStreams streams);
