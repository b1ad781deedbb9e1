#include "lab/lab_scene.h"

#include <cassert>

#include "files/graph_file.h"
#include "files/obstacle_file.h"

LabScene::LabScene(const std::vector<WaypointRecord>& waypoints,
                   const std::vector<ObstacleRecord>& obstacles) {
  ApplyObstacleRecords(this->obstacles, obstacles);
  ApplyGraphRecords(graph, waypoints);
  for (const WaypointRecord& r : waypoints) fileIds_.push_back(r.fileId);
}

std::size_t LabScene::IndexOf(const Waypoint& waypoint) const {
  // Ids are 0, 1, 2, ... in record order in a graph that started empty with nextId 0.
  const auto index = static_cast<std::size_t>(waypoint.id);
  assert(index < graph.items.size() && graph.items[index].get() == &waypoint);
  return index;
}
