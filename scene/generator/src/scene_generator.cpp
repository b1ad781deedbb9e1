#include "scene/generator/scene_generator.h"

#include <random>

#include "scene/waypoint_graph.h"

namespace {

constexpr float kAreaLeft = kSceneMargin;
constexpr float kAreaTop = kSceneMargin;
constexpr float kAreaRight = kSceneWidth - kSceneMargin;
constexpr float kAreaBottom = kSceneHeight - kSceneMargin;

// Whole pixels, as clicks give them.
float Pixel(std::mt19937& random, int from, int to) {
  return static_cast<float>(std::uniform_int_distribution<int>(from, to)(random));
}

Vec3 InArea(std::mt19937& random) {
  return {Pixel(random, static_cast<int>(kAreaLeft), static_cast<int>(kAreaRight) - 1), 0.0f,
          Pixel(random, static_cast<int>(kAreaTop), static_cast<int>(kAreaBottom) - 1)};
}

// A segment of the given length range from a random point of the area in a random direction,
// kept within the window.
Obstacle Segment(std::mt19937& random, double shortest, double longest) {
  const Vec3 a = InArea(random);
  const double angle = std::uniform_real_distribution<double>(0.0, 6.283185307179586)(random);
  const double length = std::uniform_real_distribution<double>(shortest, longest)(random);
  auto clamp = [](double v, double hi) { return static_cast<float>(std::clamp(v, 0.0, hi)); };
  Obstacle o;
  o.x1 = a.x;
  o.y1 = a.z;
  o.x2 = clamp(std::trunc(a.x + length * std::cos(angle)), kSceneWidth - 1);
  o.y2 = clamp(std::trunc(a.z + length * std::sin(angle)), kSceneHeight - 1);
  return o;
}

// A short segment inside the margin band, which no sight segment between two waypoints of
// the area can reach: the area is convex and the band lies outside it.
Obstacle InMargin(std::mt19937& random) {
  const int band = kSceneMargin - 10;
  const int side = std::uniform_int_distribution<int>(0, 3)(random);
  Obstacle o;
  if (side < 2) {  // top or bottom band, a horizontal piece
    const float z =
        side == 0 ? Pixel(random, 0, band) : Pixel(random, kSceneHeight - band, kSceneHeight - 1);
    o.x1 = Pixel(random, 0, kSceneWidth - 30);
    o.x2 = o.x1 + Pixel(random, 5, 29);
    o.y1 = o.y2 = z;
  } else {  // left or right band, a vertical piece
    const float x =
        side == 2 ? Pixel(random, 0, band) : Pixel(random, kSceneWidth - band, kSceneWidth - 1);
    o.y1 = Pixel(random, 0, kSceneHeight - 30);
    o.y2 = o.y1 + Pixel(random, 5, 29);
    o.x1 = o.x2 = x;
  }
  return o;
}

}  // namespace

const char* SceneKindName(SceneKind kind) {
  switch (kind) {
    case SceneKind::Open:
      return "open";
    case SceneKind::Medium:
      return "medium";
    case SceneKind::Dense:
      return "dense";
  }
  return "?";
}

std::string SceneSetup::Name() const {
  return std::string(SceneKindName(kind)) + "/W" + std::to_string(waypoints) + "/O" +
         std::to_string(obstacles);
}

ScenePlan PlanScene(const SceneSetup& setup) {
  std::mt19937 random(setup.seed * 7919u + static_cast<std::uint32_t>(setup.kind) * 104729u +
                      static_cast<std::uint32_t>(setup.obstacles));
  ScenePlan plan;
  for (int i = 0; i < setup.obstacles; ++i) {
    switch (setup.kind) {
      case SceneKind::Open:
        plan.obstacles.push_back(InMargin(random));
        break;
      case SceneKind::Medium:
        plan.obstacles.push_back(Segment(random, 15.0, 60.0));
        break;
      case SceneKind::Dense:
        plan.obstacles.push_back(Segment(random, 80.0, 240.0));
        break;
    }
  }
  std::mt19937 places(setup.seed * 31u + 17u);
  for (int i = 0; i < setup.waypoints; ++i) plan.waypoints.push_back(InArea(places));
  return plan;
}

std::vector<Vec3> ClickPositions(const SceneSetup& setup, std::size_t count) {
  std::mt19937 random(setup.seed * 131u + static_cast<std::uint32_t>(setup.waypoints) + 5u);
  std::vector<Vec3> positions;
  for (std::size_t i = 0; i < count; ++i) positions.push_back(InArea(random));
  return positions;
}

void DrawObstacles(ObstacleSet& set, const ScenePlan& plan, const PlacedStep& placed) {
  for (const Obstacle& o : plan.obstacles) {
    set.PlaceSegmentPoint(o.x1, o.y1);
    set.PlaceSegmentPoint(o.x2, o.y2);
    if (placed) placed();
  }
}

LinkHistory ComputeLinkHistory(const ObstacleSet& obstacles, const std::vector<Vec3>& positions) {
  const std::size_t n = positions.size();
  // sees[j * n + i]: whether j sees i, from a graph holding every waypoint at once.
  std::vector<std::uint8_t> sees(n * n, 0);
  {
    WaypointGraph all{obstacles};
    for (const Vec3& p : positions) all.Create()->position = p;
    for (std::size_t j = 0; j < n; ++j) {
      Waypoint* w = all.items[j].get();
      all.RebuildLinks(w);
      for (const auto& l : w->links.items) {
        sees[j * n + static_cast<std::size_t>(l->targetId - all.items[0]->id)] = 1;
      }
      w->links.Clear();
    }
  }

  LinkHistory history;
  history.lastPlacement.resize(n);
  history.firstLinkId.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    // Links j gets from a rebuild during placement k >= j: the waypoints up to k it sees.
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < j; ++i) seen += sees[j * n + i];
    // Placing j rebuilds it twice (AddWaypoint, then the editor's extra rebuild).
    std::int64_t nextLinkId = 2 * seen;
    std::int64_t firstOfLast = seen;
    std::size_t last = j;
    for (std::size_t k = j + 1; k < n; ++k) {
      seen += sees[j * n + k];
      if (!sees[k * n + j]) continue;
      // Placing k rebuilds every waypoint k sees, with the waypoints 0..k present.
      firstOfLast = nextLinkId;
      nextLinkId += seen;
      last = k;
    }
    history.lastPlacement[j] = last;
    history.firstLinkId[j] = static_cast<std::int32_t>(firstOfLast);
  }
  return history;
}
