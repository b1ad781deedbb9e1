/*
 * Reads the chosen scene files into records, skipping an empty name, and goes on after a bad graph
 * file so that one run reports both failures.
 */
#include "tools/scene_input.h"

#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tools/tool_streams.h"

bool ReadSceneRecords(const SceneFileChoice& files, SceneRecords& records, std::ostream& err) {
  bool sound = true;
  // Old contents are dropped, so a skipped file leaves its list empty.
  records = {};
  if (!files.graphPath.empty()) {
    const FileResult result = ReadGraphRecords(files.graphPath, records.waypoints);
    if (result.status != FileStatus::Ok) {
      ReportError(err, result.message);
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
