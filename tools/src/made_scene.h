#pragma once
// A scene a command made (by the editor's clicks) written into a folder as W writes it.

#include <ostream>
#include <string>

#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

struct MadeSceneFiles {
  std::string graphPath;
  std::string obstaclePath;
};

// Writes path.dat and obs.dat into folder, both or neither; a failure, or a file rewritten in
// place, is reported on err. False when the files were not saved.
bool SaveMadeScene(const WaypointGraph& graph, const ObstacleSet& obstacles,
                   const std::string& folder, MadeSceneFiles& files, std::ostream& err);
