#include "scene/waypoint_graph.h"

#include <array>
#include <limits>

#include "scene/bit_cast.h"
#include "crossing.h"
#include "scene/truncate.h"

namespace {

// The waypoint's serial for its current position, given anew when the position is not, bit
// for bit, the one the serial was given for.
std::uint64_t RefreshSerial(Waypoint& w) {
  SightMemo& memo = w.sightMemo;
  const auto bits = [](const Vec3& v) {
    return std::array<std::uint32_t, 3>{BitCast<std::uint32_t>(v.x),
                                        BitCast<std::uint32_t>(v.y),
                                        BitCast<std::uint32_t>(v.z)};
  };
  if (memo.serial == 0 || bits(memo.position) != bits(w.position)) {
    memo.serial = NewSightSerial();
    memo.position = w.position;
    memo.x = TruncateToInt32(w.position.x);
    memo.z = TruncateToInt32(w.position.z);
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
  Prepare();
  Rebuild(w);
}

void WaypointGraph::Prepare() {
  index_.Sync(obstacles_);
  Roster& r = roster_;
  auto append = [&r](Waypoint& o, std::uint64_t serial) {
    r.waypoints.push_back(&o);
    r.serials.push_back(serial);
    r.ids.push_back(o.id);
    r.xs.push_back(o.sightMemo.x);
    r.zs.push_back(o.sightMemo.z);
    r.present.push_back(1);
  };
  // Entries are gone for good once their waypoint is not found where the list has it; too
  // many gone ones start a new roster, which no memo knows.
  if (r.id == 0 || r.gone > r.waypoints.size() / 2 + 64) {
    r = Roster{};
    r.id = NewSightSerial();
  }
  // Pair the list with the present entries in order, an entry matching only the same waypoint
  // with the same serial (so a destroyed waypoint's entry is never taken for a new one at the
  // same address); entries passed over are gone, and a waypoint with no entry left to match
  // is appended, as is every one after it.
  const std::size_t count = r.waypoints.size();
  std::size_t k = 0;
  for (const auto& item : items) {
    Waypoint& o = *item;
    const std::uint64_t serial = RefreshSerial(o);
    while (k < count && !(r.present[k] && r.waypoints[k] == &o && r.serials[k] == serial)) {
      if (r.present[k]) {
        r.present[k] = 0;
        ++r.gone;
      }
      ++k;
    }
    if (k < count) {
      r.ids[k] = o.id;
      ++k;
    } else {
      append(o, serial);
    }
  }
  for (; k < count; ++k) {
    if (r.present[k]) {
      r.present[k] = 0;
      ++r.gone;
    }
  }
}

void WaypointGraph::Rebuild(Waypoint* w) {
  // The old links are destroyed and new ones made with the next ids, as Create makes them; the
  // old allocations are reused for the new links (nothing outside holds a link across a
  // rebuild), and only the ones left over are freed.
  spareLinks_.clear();
  for (auto& link : w->links.items) spareLinks_.push_back(std::move(link));
  w->links.items.clear();
  std::size_t spare = 0;
  const Roster& r = roster_;
  visible_.clear();
  costs_.clear();
  auto link = [&](std::uint32_t k, float cost) {
    LinkList& list = w->links;
    Link* l;
    if (spare < spareLinks_.size()) {
      std::unique_ptr<Link>& element = spareLinks_[spare++];
      element->id = list.nextId;
      list.nextId = static_cast<std::int32_t>(static_cast<std::uint32_t>(list.nextId) + 1u);
      list.items.push_back(std::move(element));
      l = list.items.back().get();
    } else {
      l = list.Create();
    }
    l->target = r.waypoints[k];
    l->targetId = r.ids[k];
    l->cost = cost;
    visible_.push_back(k);
    costs_.push_back(cost);
  };

  SightMemo& memo = w->sightMemo;
  const std::uint64_t self = RefreshSerial(*w);
  // The last rebuild's answers hold while the obstacles, this waypoint's position and the
  // roster are those they were computed against; an entry it tested that is still present is
  // the same waypoint at the same position, so its visibility and link cost hold too.
  const std::size_t count = r.waypoints.size();
  const bool reuse = memo.epoch == index_.Epoch() && memo.owner == self && memo.roster == r.id &&
                     memo.tested <= count;
  std::size_t from = 0;
  if (reuse) {
    for (std::size_t q = 0; q < memo.visible.size(); ++q) {
      const std::uint32_t k = memo.visible[q];
      if (r.present[k]) link(k, memo.costs[q]);
    }
    from = memo.tested;
  }
  // The rest in roster order, which is the list's order; w itself is skipped (the same
  // waypoint, not the same id).
  for (std::size_t k = from; k < count; ++k) {
    if (!r.present[k] || r.waypoints[k] == w) continue;
    if (index_.Blocked(memo.x, memo.z, r.xs[k], r.zs[k])) continue;
    link(static_cast<std::uint32_t>(k),
         static_cast<float>(Distance(w->position, r.waypoints[k]->position)));
  }
  memo.visible.swap(visible_);
  memo.costs.swap(costs_);
  memo.epoch = index_.Epoch();
  memo.owner = self;
  memo.roster = r.id;
  memo.tested = static_cast<std::uint32_t>(count);
  spareLinks_.clear();
}

void WaypointGraph::UpdateLinks(std::int32_t id, bool added) {
  if (id == -1) {
    Prepare();
    for (const auto& w : items) Rebuild(w.get());
    return;
  }
  if (added) {
    Waypoint* w = FindWaypoint(id);
    if (w == nullptr) return;
    Prepare();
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
