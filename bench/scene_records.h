#pragma once
// A generated scene as the files' records, as the lab loads a scene: written to the two files'
// bytes and read back.

#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"

struct SceneRecordSet {
  std::vector<WaypointRecord> waypoints;
  std::vector<ObstacleRecord> obstacles;
};

inline SceneRecordSet SceneRecords(const SceneSetup& setup) {
  PreparedScene& p = SharedScene(setup);
  SceneRecordSet r;
  const auto graph = GraphFileBytes(*p.master);
  const auto obstacles = ObstacleFileBytes(p.obstacles);
  if (!ParseGraphRecords(graph, "path.dat", r.waypoints).Succeeded() ||
      !ParseObstacleRecords(obstacles, "obs.dat", r.obstacles).Succeeded())
    std::abort();
  return r;
}
