#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "route/route_search.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

// A graph built by hand: waypoints placed without links, links added one at a time.
class RouteTestGraph {
 public:
  Waypoint* Place(float x, float z) {
    Waypoint* w = graph.Create();
    w->position = {x, 0, z};
    return w;
  }
  // A link from `from` to `to`, with the id from from's list.
  static Link* Connect(Waypoint* from, Waypoint* to) {
    Link* link = from->links.Create();
    link->target = to;
    link->targetId = to->id;
    link->cost = static_cast<float>(Distance(from->position, to->position));
    return link;
  }
  // A link from `from` to `to` with the given id (the list's counter jumps to it).
  static Link* ConnectWithId(Waypoint* from, Waypoint* to, std::int32_t id) {
    from->links.nextId = id;
    return Connect(from, to);
  }

  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
};

// The waypoints the route stands on, in order.
inline std::vector<const Waypoint*> RouteWaypoints(const RouteSearch& search) {
  std::vector<const Waypoint*> waypoints;
  for (const auto& step : search.routeList.items) waypoints.push_back(step->waypoint);
  return waypoints;
}

// Random links on a small grid of waypoints (so distances tie often), some to the waypoint
// itself, with ids that repeat from waypoint to waypoint.
inline void BuildRandomGraph(RouteTestGraph& g, std::mt19937& random, int waypoints,
                             int maxLinks) {
  for (int i = 0; i < waypoints; ++i) {
    g.Place(static_cast<float>(random() % 7), static_cast<float>(random() % 7));
  }
  for (const auto& w : g.graph.items) {
    const int links = static_cast<int>(random() % (maxLinks + 1));
    for (int l = 0; l < links; ++l) {
      Waypoint* target = g.graph.items[random() % g.graph.items.size()].get();
      if (random() % 4 == 0) w->links.nextId = static_cast<std::int32_t>(random() % 3);
      RouteTestGraph::Connect(w.get(), target);
    }
  }
}
