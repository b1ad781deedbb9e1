#pragma once
// Seeded scenes for the lab's tests, made as a user makes them (or with the obstacles drawn
// after the waypoints), handed over as the files' records.

#include <cstdint>
#include <vector>

#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "scene/generator/scene_generator.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

struct TestSceneRecords {
  std::vector<WaypointRecord> waypoints;
  std::vector<ObstacleRecord> obstacles;
};

// obstaclesFirst: drawn before the waypoints are placed (no link crosses one); otherwise drawn
// after, across the links.
inline TestSceneRecords MakeSceneRecords(SceneKind kind, int waypoints, int obstacles,
                                         std::uint32_t seed, bool obstaclesFirst = true) {
  const SceneSetup setup{kind, waypoints, obstacles, seed};
  const ScenePlan plan = PlanScene(setup);
  ObstacleSet set;
  WaypointGraph graph{set};
  if (obstaclesFirst) DrawObstacles(set, plan);
  PlaceOneByOne(graph, plan.waypoints);
  if (!obstaclesFirst) DrawObstacles(set, plan);
  TestSceneRecords r;
  const auto graphBytes = GraphFileBytes(graph);
  const auto obstacleBytes = ObstacleFileBytes(set);
  if (!ParseGraphRecords(graphBytes, "path.dat", r.waypoints).Succeeded() ||
      !ParseObstacleRecords(obstacleBytes, "obs.dat", r.obstacles).Succeeded())
    r = {};
  return r;
}
