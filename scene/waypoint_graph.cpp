#include "scene/waypoint_graph.h"

#include <limits>

#include "scene/crossing.h"
#include "scene/truncate.h"

namespace {

// The waypoint's serial for its current truncated position, given anew when that position is
// not the one the serial was given for.
std::uint64_t RefreshSerial(Waypoint& w) {
  SightMemo& memo = w.sightMemo;
  const std::int32_t x = TruncateToInt32(w.position.x);
  const std::int32_t z = TruncateToInt32(w.position.z);
  if (memo.serial == 0 || memo.x != x || memo.z != z) {
    memo.serial = NewSightSerial();
    memo.x = x;
    memo.z = z;
  }
  return memo.serial;
}

}  // namespace

WaypointGraph::WaypointGraph(const ObstacleSet& obstacles) : obstacles_(obstacles) {}

Waypoint* WaypointGraph::AddWaypoint(const Vec3& position) {
  Waypoint* w = Create();
  w->position = position;
  UpdateLinks(w->id, true);
  return w;
}

Waypoint* WaypointGraph::FindNearest(const Vec3& position) const {
  float best = std::numeric_limits<float>::max();
  Waypoint* result = nullptr;
  for (const auto& w : items) {
    const double d = Distance(w->position, position);
    if (d < static_cast<double>(best)) {
      best = static_cast<float>(d);
      result = w.get();
    }
  }
  return result;
}

void WaypointGraph::RemoveNearest(const Vec3& position) {
  const Waypoint* nearest = FindNearest(position);
  if (nearest == nullptr) return;
  const std::int32_t id = nearest->id;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if ((*it)->id == id) {
      items.erase(it);
      break;
    }
  }
  UpdateLinks(id, false);
}

bool WaypointGraph::BlocksSight(const Waypoint& from, const Waypoint& to,
                                const Obstacle& obstacle) {
  return CrossingBlocks(TruncateToInt32(obstacle.x1), TruncateToInt32(obstacle.y1),
                        TruncateToInt32(obstacle.x2), TruncateToInt32(obstacle.y2),
                        TruncateToInt32(from.position.x), TruncateToInt32(from.position.z),
                        TruncateToInt32(to.position.x), TruncateToInt32(to.position.z));
}

void WaypointGraph::RebuildLinks(Waypoint* w) {
  index_.Sync(obstacles_);
  Rebuild(w);
}

void WaypointGraph::Rebuild(Waypoint* w) {
  w->links.Clear();
  SightMemo& memo = w->sightMemo;
  const std::uint64_t self = RefreshSerial(*w);
  // The last rebuild's answers hold while the obstacles and this waypoint's truncated position
  // are those they were computed against; an answer about another waypoint holds while that
  // waypoint keeps the serial it had then.
  const bool reuse = memo.epoch == index_.Epoch() && memo.owner == self;
  const std::uint64_t* last = memo.seen.data();
  const std::size_t lastCount = reuse ? memo.seen.size() : 0;
  std::size_t j = 0;

  seen_.clear();
  seen_.reserve(items.size());
  for (const auto& other : items) {
    Waypoint* o = other.get();
    if (o == w) continue;
    const std::uint64_t serial = RefreshSerial(*o);
    // The memo is in list order and serials ascend along the list as waypoints are added, so
    // one forward pass pairs them; entries of removed waypoints are passed over.
    while (j < lastCount && (last[j] & kSightSerialMask) < serial) ++j;
    bool visible;
    if (j < lastCount && (last[j] & kSightSerialMask) == serial) {
      visible = (last[j] & kSightVisible) != 0;
      ++j;
    } else {
      visible = !index_.Blocked(memo.x, memo.z, o->sightMemo.x, o->sightMemo.z);
    }
    seen_.push_back(visible ? serial | kSightVisible : serial);
    if (!visible) continue;
    Link* link = w->links.Create();
    link->target = o;
    link->targetId = o->id;
    link->cost = static_cast<float>(Distance(w->position, o->position));
  }
  memo.seen.swap(seen_);
  memo.epoch = index_.Epoch();
  memo.owner = self;
}

void WaypointGraph::UpdateLinks(std::int32_t id, bool added) {
  if (id == -1) {
    index_.Sync(obstacles_);
    for (const auto& w : items) Rebuild(w.get());
    return;
  }
  if (added) {
    Waypoint* w = FindWaypoint(id);
    if (w == nullptr) return;
    index_.Sync(obstacles_);
    Rebuild(w);
    for (const auto& link : w->links.items) Rebuild(link->target);
    return;
  }
  for (const auto& w : items) {
    std::erase_if(w->links.items, [id](const auto& link) { return link->targetId == id; });
  }
}

Waypoint* WaypointGraph::FindWaypoint(std::int32_t id) const {
  const std::int64_t n = static_cast<std::int64_t>(items.size());
  std::int64_t hi = n - 1;
  if (hi < 0) return nullptr;
  std::int64_t lo = 0;
  std::int64_t mid = hi / 2;
  while (hi > lo) {
    Waypoint* e = items.at(static_cast<std::size_t>(mid)).get();
    if (e->id < id) {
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
