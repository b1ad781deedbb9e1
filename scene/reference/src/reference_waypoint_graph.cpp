#include "scene/reference/reference_waypoint_graph.h"

#include <cstddef>
#include <limits>

#include "scene/truncate.h"

namespace {

using Wide = __int128;

}  // namespace

ReferenceWaypointGraph::ReferenceWaypointGraph(const ObstacleSet& obstacles)
    : obstacles_(obstacles) {}

Waypoint* ReferenceWaypointGraph::AddWaypoint(const Vec3& position) {
  // A new waypoint from the list: the next id, at the end of items, no links.
  Waypoint* added = Create();
  // Its position, coordinate by coordinate.
  added->position.x = position.x;
  added->position.y = position.y;
  added->position.z = position.z;
  // Its links, and those of the waypoints it sees.
  UpdateLinks(added->id, true);
  return added;
}

Waypoint* ReferenceWaypointGraph::FindNearest(const Vec3& position) const {
  // The best distance so far is kept as a float32, starting at the largest finite one.
  float best = 3.4028235e38f;
  static_assert(3.4028235e38f == std::numeric_limits<float>::max());
  Waypoint* result = nullptr;
  // Every waypoint, first to last: its distance, a double never rounded, against the best
  // one, strictly; a nearer one becomes the result and its distance, rounded to float32, the
  // best.
  for (std::size_t i = 0; i < items.size(); ++i) {
    Waypoint* candidate = items[i].get();
    const double d = Distance(candidate->position, position);
    const double bestSoFar = best;
    if (d < bestSoFar) {
      best = static_cast<float>(d);
      result = candidate;
    }
  }
  return result;
}

void ReferenceWaypointGraph::RemoveNearest(const Vec3& position) {
  // The nearest waypoint; with none, nothing changes.
  Waypoint* nearest = FindNearest(position);
  if (nearest == nullptr) return;
  // Its id; the first waypoint in items with that id is destroyed and its slot erased, the
  // others keeping their order.
  const std::int32_t removedId = nearest->id;
  std::size_t at = 0;
  while (at < items.size() && items[at]->id != removedId) ++at;
  if (at < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
  // The links to it go.
  UpdateLinks(removedId, false);
}

bool ReferenceWaypointGraph::BlocksSight(const Waypoint& from, const Waypoint& to,
                                         const Obstacle& obstacle) {
  // Truncated int32 values; their differences reach 2^32 and their products 2^64, so the
  // differences are formed in 64 bits and the products in 128.
  const std::int64_t ax = TruncateToInt32(obstacle.x1);
  const std::int64_t ay = TruncateToInt32(obstacle.y1);
  const std::int64_t bx = TruncateToInt32(obstacle.x2);
  const std::int64_t by = TruncateToInt32(obstacle.y2);
  const std::int64_t wx = TruncateToInt32(from.position.x);
  const std::int64_t wz = TruncateToInt32(from.position.z);
  const std::int64_t ox = TruncateToInt32(to.position.x);
  const std::int64_t oz = TruncateToInt32(to.position.z);

  const Wide ex = bx - ax;
  const Wide ey = by - ay;
  const Wide rx = ox - wx;
  const Wide rz = oz - wz;
  const Wide qx = ax - wx;
  const Wide qz = ay - wz;

  const Wide d = ex * rz - ey * rx;
  // Parallel, collinear or zero-length segments never block, even when they overlap.
  if (d == 0) return false;

  const double inv = 1.0 / static_cast<double>(d);
  const Wide sNum = qz * rx - qx * rz;
  const Wide tNum = qz * ex - qx * ey;
  // s is the fraction along the obstacle, t along the sight. Obstacle (5,-5)-(5,5) and sight
  // (0,0)-(10,0) give d = -100 and both numerators -50, so s = t = 0.5 and the sight is blocked.
  const float s = static_cast<float>(static_cast<double>(sNum) * inv);
  const float t = static_cast<float>(static_cast<double>(tNum) * inv);
  return s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

void ReferenceWaypointGraph::RebuildLinks(Waypoint* w) {
  w->links.Clear();
  for (const auto& other : items) {
    Waypoint* o = other.get();
    if (o == w) continue;
    bool visible = true;
    for (const auto& obstacle : obstacles_.items) {
      if (BlocksSight(*w, *o, *obstacle)) {
        visible = false;
        break;
      }
    }
    if (!visible) continue;
    Link* link = w->links.Create();
    link->target = o;
    link->targetId = o->id;
    link->cost = static_cast<float>(Distance(w->position, o->position));
  }
}

void ReferenceWaypointGraph::UpdateLinks(std::int32_t id, bool added) {
  if (id == -1) {
    for (const auto& w : items) RebuildLinks(w.get());
    return;
  }
  if (added) {
    Waypoint* w = FindWaypoint(id);
    if (w == nullptr) return;
    RebuildLinks(w);
    // Rebuilding a target clears that target's links; w never links to itself, so the list walked
    // here stays intact.
    for (const auto& link : w->links.items) RebuildLinks(link->target);
    return;
  }
  for (const auto& w : items) {
    auto& links = w->links.items;
    for (auto it = links.begin(); it != links.end();) {
      if ((*it)->targetId == id) {
        it = links.erase(it);
      } else {
        ++it;
      }
    }
  }
}

Waypoint* ReferenceWaypointGraph::FindWaypoint(std::int32_t id) const {
  const std::int64_t n = static_cast<std::int64_t>(items.size());
  std::int64_t hi = n - 1;
  if (hi < 0) return nullptr;
  std::int64_t lo = 0;
  std::int64_t mid = hi / 2;
  while (hi > lo) {
    Waypoint* e = items.at(static_cast<std::size_t>(mid)).get();
    if (e->id < id) {
      // With hi = lo + 1, mid equals lo and would never advance. For ids 3 and 7, seeking 7 steps
      // mid to 1, the loop ends, and the check below it confirms the id.
      if (lo == mid) mid = mid + 1;
      lo = mid;
      mid = (lo + hi) / 2;
    } else if (e->id > id) {
      hi = mid;
      mid = (lo + hi) / 2;
    } else {
      return e;
    }
  }
  Waypoint* e = items.at(static_cast<std::size_t>(mid)).get();
  return e->id == id ? e : nullptr;
}
