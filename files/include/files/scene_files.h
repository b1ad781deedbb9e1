#pragma once
// Both files of a scene saved together: all or nothing (see SaveFiles).

#include <string>

#include "files/file_result.h"
#include "files/stored_graph.h"
#include "files/stored_obstacles.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

// Writes the graph to graphPath and the obstacles to obstaclePath: both new, or both as they
// were with a message that names the file that failed.
FileResult SaveSceneFiles(const WaypointGraph& graph, const ObstacleSet& obstacles,
                          const std::string& graphPath, const std::string& obstaclePath);

// The same for stored content; a part that is null is not written.
FileResult SaveStoredScene(const StoredGraph* graph, const StoredObstacles* obstacles,
                           const std::string& graphPath, const std::string& obstaclePath);
