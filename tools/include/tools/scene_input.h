#pragma once
// The scene files a command reads, read and checked with the editor's own readers.

#include <ostream>
#include <string>
#include <vector>

#include "editor/scene_folder.h"
#include "files/obstacle_record.h"
#include "files/waypoint_record.h"

// The files to read; an empty path is not read.
struct SceneFileChoice {
  std::string graphPath;
  std::string obstaclePath;
};

// The records of the files read.
struct SceneRecords {
  std::vector<WaypointRecord> waypoints;
  std::vector<ObstacleRecord> obstacles;
};

// Reads and checks every chosen file. A missing, unreadable or damaged file is reported on err;
// the result is then false and records holds nothing of that file.
bool ReadSceneRecords(const SceneFileChoice& files, SceneRecords& records, std::ostream& err);
