#pragma once
// The scene files a command reads, read and checked with the editor's own readers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "files/obstacle_record.h"
#include "files/waypoint_record.h"

inline constexpr char kGraphFileName[] = "path.dat";
inline constexpr char kObstacleFileName[] = "obs.dat";

// The files to read; an empty path is not read.
struct SceneFileChoice {
  std::string graphPath;
  std::string obstaclePath;
};

// With neither file named, both of the current folder (as the editor loads them); otherwise only
// those named.
SceneFileChoice ChooseSceneFiles(const std::optional<std::string>& graph,
                                 const std::optional<std::string>& obstacles);

// The records of the files read.
struct SceneRecords {
  std::vector<WaypointRecord> waypoints;
  std::vector<ObstacleRecord> obstacles;
};

// Reads and checks every chosen file. A missing, unreadable or damaged file is reported on err;
// the result is then false and records holds nothing of that file.
bool ReadSceneRecords(const SceneFileChoice& files, SceneRecords& records, std::ostream& err);

// The record a file id names: the last one with that id (as links resolve), or none.
std::optional<std::size_t> RecordOfFileId(const std::vector<WaypointRecord>& records,
                                          std::int32_t fileId);
