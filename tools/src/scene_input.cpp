/*
 * Reads the scene files that were named into records, and finds a waypoint record by its file id.
 */
#include "tools/scene_input.h"

#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tools/tool_streams.h"

bool ReadSceneRecords(const SceneFileChoice& files, SceneRecords& records, std::ostream& err) {
  bool sound = true;
  // A file that is not named leaves its list empty.
  records = {};
  if (!files.graphPath.empty()) {
    const FileResult result = ReadGraphRecords(files.graphPath, records.waypoints);
    if (result.status != FileStatus::Ok) {
      ReportError(err, result.message);
      // The other file is still read, so both failures are reported in one go.
      sound = false;
    }
  }
  if (!files.obstaclePath.empty()) {
    const FileResult result = ReadObstacleRecords(files.obstaclePath, records.obstacles);
    if (result.status != FileStatus::Ok) {
      ReportError(err, result.message);
      sound = false;
    }
  }
  return sound;
}

std::optional<std::size_t> RecordOfFileId(const std::vector<WaypointRecord>& records,
                                          std::int32_t fileId) {
  // Searches from the back, so of several records with the same id the last one wins; testing
  // before the decrement also ends the loop for an empty list.
  for (std::size_t i = records.size(); i-- > 0;) {
    if (records[i].fileId == fileId) return i;
  }
  return std::nullopt;
}
