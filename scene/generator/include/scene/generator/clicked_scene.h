#pragma once
// The scene generate makes: random clicks in a client area, as a user makes a scene in the
// editor. The same setup gives the same scene, and so the same file bytes, on every machine.

#include <cstdint>

#include "scene/generator/scene_generator.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

// The largest scene generate makes (and any other caller of these), and its largest client
// area. Every waypoint may link to every other, so links grow with the square of the waypoints:
// 10,000 waypoints can take about 10^8 links (several GB).
inline constexpr std::int32_t kMaxGeneratedWaypoints = 10000;
inline constexpr std::int32_t kMaxGeneratedObstacles = 100000;
inline constexpr std::int32_t kMaxClickedSceneSide = 4096;

struct ClickedSceneSetup {
  std::int32_t waypoints = 0;
  std::int32_t obstacles = 0;
  std::uint64_t seed = 0;
  // The client area the clicks fall in, at least 1 x 1.
  std::int32_t width = 800;
  std::int32_t height = 600;
};

// The clicks: two in obstacle mode for each obstacle, then one in point mode for each
// waypoint, each at a whole point of the client area drawn from SceneRandom of the seed, x and
// then y (SceneRandom::Below of the width, then of the height).
ScenePlan PlanClickedScene(const ClickedSceneSetup& setup);

// Makes the scene of PlanClickedScene in obstacles and graph by the effects of those clicks:
// DrawObstacles, then PlaceOneByOne.
void MakeClickedScene(const ClickedSceneSetup& setup, ObstacleSet& obstacles, WaypointGraph& graph,
                      const PlacedStep& placed = nullptr);
