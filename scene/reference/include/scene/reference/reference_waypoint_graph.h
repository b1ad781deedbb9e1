#pragma once

#include <cstdint>

#include "scene/numbered_list.h"
#include "scene/obstacle_set.h"
#include "scene/vec3.h"
#include "scene/waypoint.h"

// The waypoint graph's operations written step by step, with no shortcut: every rebuild tests
// every other waypoint against every obstacle and allocates every link anew. It is the baseline
// of the benchmarks and the oracle of the equivalence tests; keep it plain.
class ReferenceWaypointGraph final : public NumberedList<Waypoint> {
 public:
  explicit ReferenceWaypointGraph(const ObstacleSet& obstacles);
  ReferenceWaypointGraph(const ReferenceWaypointGraph&) = delete;
  ReferenceWaypointGraph& operator=(const ReferenceWaypointGraph&) = delete;

  const ObstacleSet& Obstacles() const { return obstacles_; }

  Waypoint* AddWaypoint(const Vec3& position);
  Waypoint* FindNearest(const Vec3& position) const;
  void RemoveNearest(const Vec3& position);
  void RebuildLinks(Waypoint* w);
  void UpdateLinks(std::int32_t id, bool added);
  Waypoint* FindWaypoint(std::int32_t id) const;
  static bool BlocksSight(const Waypoint& from, const Waypoint& to, const Obstacle& obstacle);

 private:
  const ObstacleSet& obstacles_;
};
