#pragma once
// A medium scene of the generator with a route searched between two of its waypoints, as the
// editor would show it: for the tests of the scene's drawing list.

#include "editor/scene_view.h"
#include "platform/drawing.h"
#include "route/route_search.h"
#include "scene/generator/scene_generator.h"
#include "scene/waypoint_graph.h"

struct MediumScene {
  MediumScene() {
    const SceneSetup setup{SceneKind::Medium, 120, 30, 7};
    const ScenePlan plan = PlanScene(setup);
    DrawObstacles(obstacles, plan);
    PlaceOneByOne(graph, plan.waypoints);
    search.start = graph.items[3].get();
    search.goal = graph.items[100].get();
    search.FindRoute();
    search.ShortenRoute();
  }
  SceneView View() { return SceneView{graph, search.routeList, obstacles, state}; }

  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  RouteSearch search;
  EditorState state;
};
