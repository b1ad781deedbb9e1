#pragma once
// Seeded scenes built the way a user builds them: obstacles first, then waypoints placed one by
// one, each with AddWaypoint and the editor's extra RebuildLinks of the new waypoint. The kinds
// below are the benchmarks' and the tests' scenes; clicked_scene.h plans generate's.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scene/numbered_list.h"
#include "scene/obstacle.h"
#include "scene/obstacle_set.h"
#include "scene/vec3.h"
#include "scene/waypoint.h"

enum class SceneKind {
  // Nothing blocks: every obstacle lies in the window's margin, outside the waypoints' area.
  Open,
  // Short obstacles scattered over the waypoints' area.
  Medium,
  // Long walls across the waypoints' area.
  Dense,
};

const char* SceneKindName(SceneKind kind);

struct SceneSetup {
  SceneKind kind = SceneKind::Open;
  int waypoints = 0;
  int obstacles = 0;
  std::uint32_t seed = 1;

  // For example "medium/W1000/O300".
  std::string Name() const;
};

// The window the scene is drawn in, and the area waypoints are placed in (a margin of 40
// pixels all round).
inline constexpr int kSceneWidth = 1920;
inline constexpr int kSceneHeight = 1080;
inline constexpr int kSceneMargin = 40;

// What a user would click: each obstacle's two ends and each waypoint's position, in order,
// at whole pixels as clicks give them.
struct ScenePlan {
  std::vector<Obstacle> obstacles;
  std::vector<Vec3> waypoints;
};

ScenePlan PlanScene(const SceneSetup& setup);

// Further click positions in the waypoints' area, the same for every call with the same setup
// and count.
std::vector<Vec3> ClickPositions(const SceneSetup& setup, std::size_t count);

// Told after each obstacle drawn and each waypoint placed, for a progress report.
using PlacedStep = std::function<void()>;

// Draws the plan's obstacles with two PlaceSegmentPoint clicks each.
void DrawObstacles(ObstacleSet& set, const ScenePlan& plan, const PlacedStep& placed = nullptr);

// Places the waypoints as the editor's clicks do: AddWaypoint, then RebuildLinks of it.
template <typename Graph>
void PlaceOneByOne(Graph& graph, const std::vector<Vec3>& positions,
                   const PlacedStep& placed = nullptr) {
  for (const Vec3& p : positions) {
    graph.RebuildLinks(graph.AddWaypoint(p));
    if (placed) placed();
  }
}

// When each waypoint of a one-by-one placement is rebuilt for the last time, and the first
// link id of that rebuild. With the obstacles fixed, a rebuild depends only on the waypoints
// present, so replaying just these last rebuilds gives the same links as placing one by one.
struct LinkHistory {
  // Index of the placement during which the waypoint is rebuilt for the last time.
  std::vector<std::size_t> lastPlacement;
  std::vector<std::int32_t> firstLinkId;
};

LinkHistory ComputeLinkHistory(const ObstacleSet& obstacles, const std::vector<Vec3>& positions);

// The links PlaceOneByOne gives, on an empty graph, with one rebuild per waypoint instead of
// one per waypoint it sees per placement.
template <typename Graph>
void PlaceByReplay(Graph& graph, const std::vector<Vec3>& positions, const LinkHistory& history) {
  std::vector<std::vector<std::size_t>> finalAt(positions.size());
  for (std::size_t j = 0; j < positions.size(); ++j) {
    finalAt[history.lastPlacement[j]].push_back(j);
  }
  const std::size_t base = graph.items.size();
  for (std::size_t k = 0; k < positions.size(); ++k) {
    graph.Create()->position = positions[k];
    for (std::size_t j : finalAt[k]) {
      Waypoint* w = graph.items[base + j].get();
      w->links.nextId = history.firstLinkId[j];
      graph.RebuildLinks(w);
    }
  }
}

// Makes `to` (an empty graph) hold the same waypoints and links as `from`: ids, positions,
// link ids, targets (by index), costs and counters.
template <typename From, typename To>
void CopyScene(const From& from, To& to) {
  const std::size_t base = to.items.size();
  for (const auto& w : from.items) {
    to.nextId = w->id;
    Waypoint* c = to.Create();
    c->position = w->position;
  }
  to.nextId = from.nextId;
  // A link's target by index: the source's waypoints are found by pointer in one sorted pass.
  std::vector<std::pair<const Waypoint*, std::size_t>> index;
  index.reserve(from.items.size());
  for (std::size_t i = 0; i < from.items.size(); ++i) index.emplace_back(from.items[i].get(), i);
  std::sort(index.begin(), index.end());
  for (std::size_t i = 0; i < from.items.size(); ++i) {
    const Waypoint& w = *from.items[i];
    Waypoint& c = *to.items[base + i];
    c.links.items.reserve(w.links.items.size());
    for (const auto& l : w.links.items) {
      c.links.nextId = l->id;
      Link* copy = c.links.Create();
      const Waypoint* const target = l->target;
      const auto at = std::lower_bound(index.begin(), index.end(),
                                       std::pair<const Waypoint*, std::size_t>{target, 0});
      copy->target = to.items[base + at->second].get();
      copy->targetId = l->targetId;
      copy->cost = l->cost;
    }
    c.links.nextId = w.links.nextId;
  }
}
