#pragma once
// export: the scene files as JSON; import: JSON back to the scene files.

#include <string>

#include "tools/scene_input.h"
#include "tools/tool_streams.h"

struct ExportOptions {
  SceneFileChoice files;
};

int RunExport(const ExportOptions& options, ToolStreams streams);

struct ImportOptions {
  std::string jsonPath;
  // Where path.dat and obs.dat are written.
  std::string folder = ".";
  bool json = false;
};

// Writes a file for each part the JSON holds: path.dat for waypoints, then obs.dat for
// obstacles. Nothing is written unless the whole JSON is sound.
int RunImport(const ImportOptions& options, ToolStreams streams);
