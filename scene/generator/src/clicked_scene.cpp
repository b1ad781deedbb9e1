/*
 * Turns a seed and counts into clicks drawn from one random stream, then plays them into an
 * obstacle set and a graph.
 */
#include "scene/generator/clicked_scene.h"

#include <algorithm>
#include <cassert>

#include "scene/scene_random.h"

ScenePlan PlanClickedScene(const ClickedSceneSetup& setup) {
  assert(setup.width >= 1 && setup.height >= 1);
  SceneRandom random(setup.seed);
  const auto click = [&]() -> Vec3 {
    const auto x = static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(setup.width)));
    const auto y =
        static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(setup.height)));
    return {static_cast<float>(x), 0.0f, static_cast<float>(y)};
  };
  ScenePlan plan;
  // A negative count would become a huge size_t; held at 0, it reserves nothing.
  plan.obstacles.reserve(static_cast<std::size_t>(std::max(setup.obstacles, 0)));
  for (std::int32_t i = 0; i < setup.obstacles; ++i) {
    // Separate statements fix the order of the draws: 2 obstacles use the first 4 clicks, and
    // waypoints start at the fifth.
    const Vec3 a = click();
    const Vec3 b = click();
    Obstacle o;
    o.x1 = a.x;
    o.y1 = a.z;
    o.x2 = b.x;
    o.y2 = b.z;
    plan.obstacles.push_back(o);
  }
  plan.waypoints.reserve(static_cast<std::size_t>(std::max(setup.waypoints, 0)));
  for (std::int32_t i = 0; i < setup.waypoints; ++i) plan.waypoints.push_back(click());
  return plan;
}

void MakeClickedScene(const ClickedSceneSetup& setup, ObstacleSet& obstacles, WaypointGraph& graph,
                      const PlacedStep& placed) {
  const ScenePlan plan = PlanClickedScene(setup);
  // Obstacles go first because the links built while placing waypoints depend on them.
  DrawObstacles(obstacles, plan, placed);
  PlaceOneByOne(graph, plan.waypoints, placed);
}
