#pragma once
// A scene a command made (by the editor's clicks) written into a folder as W writes it.

#include <cstddef>
#include <ostream>
#include <string>

#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

struct MadeSceneFiles {
  std::string graphPath;
  std::string obstaclePath;
  std::size_t waypoints = 0;
  std::size_t links = 0;
  std::size_t obstacles = 0;

  // "wrote path.dat (N waypoints, M links) and obs.dat (K obstacles)".
  std::string WrittenText() const;
};

// Writes path.dat and obs.dat into folder, both or neither, and counts what they hold; a failure, or a file rewritten in
// place, is reported on err. False when the files were not saved.
bool SaveMadeScene(const WaypointGraph& graph, const ObstacleSet& obstacles,
                   const std::string& folder, MadeSceneFiles& files, std::ostream& err);
