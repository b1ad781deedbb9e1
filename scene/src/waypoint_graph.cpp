#include "scene/waypoint_graph.h"

#include <array>
#include <limits>

#include "scene/bit_cast.h"
#include "crossing.h"
#include "scene/truncate.h"

namespace {

// How many links ahead a rebuild asks for the slots it renews.
constexpr std::size_t kPrefetchAhead = 16;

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

WaypointGraph::~WaypointGraph() { Clear(); }

Waypoint* WaypointGraph::Create() {
  Waypoint* w = NumberedList<Waypoint>::Create();
  w->links.UseSlabs(&slabs_);
  return w;
}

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
    r.entries.push_back(Entry{&o, o.id, true});
    r.serials.push_back(serial);
    r.xs.push_back(o.sightMemo.x);
    r.zs.push_back(o.sightMemo.z);
  };
  auto drop = [&r](std::size_t k) {
    if (r.entries[k].present) {
      r.entries[k].present = false;
      ++r.gone;
    }
  };
  // Entries are gone for good once their waypoint is not found where the list has it; too
  // many gone ones start a new roster, which no memo knows.
  if (r.id == 0 || r.gone > r.entries.size() / 2 + 64) {
    r = Roster{};
    r.id = NewSightSerial();
  }
  // Pair the list with the present entries in order, an entry matching only the same waypoint
  // with the same serial (so a destroyed waypoint's entry is never taken for a new one at the
  // same address); entries passed over are gone, and a waypoint with no entry left to match
  // is appended, as is every one after it.
  const std::size_t count = r.entries.size();
  std::size_t k = 0;
  for (const auto& item : items) {
    Waypoint& o = *item;
    const std::uint64_t serial = RefreshSerial(o);
    while (k < count &&
           !(r.entries[k].present && r.entries[k].waypoint == &o && r.serials[k] == serial)) {
      drop(k++);
    }
    if (k < count) {
      r.entries[k].id = o.id;
      ++k;
    } else {
      append(o, serial);
    }
  }
  for (; k < count; ++k) drop(k);
}

void WaypointGraph::Rebuild(Waypoint* w) {
  // The old links are destroyed and new ones made with the next ids, as Create makes them. The
  // old links' slots serve the new links in order (nothing outside holds a link across a
  // rebuild), so a list renewed with the same targets stays where it was; only the links
  // beyond the old count are taken from the slabs, and only those left over are given back.
  LinkList& list = w->links;
  auto& links = list.items;
  const std::size_t old = links.size();
  std::size_t used = 0;
  const Roster& r = roster_;
  const std::size_t count = r.entries.size();

  SightMemo& memo = w->sightMemo;
  const std::uint64_t self = RefreshSerial(*w);
  // The last rebuild's answers hold while the obstacles, this waypoint's position and the
  // roster are those they were computed against; an entry it tested that is still present is
  // the same waypoint at the same position, so its visibility and link cost hold too.
  const bool reuse = memo.epoch == index_.Epoch() && memo.owner == self && memo.roster == r.id &&
                     memo.tested <= count;
  const std::size_t from = reuse ? memo.tested : 0;
  // The memo is rewritten in place below; until it is whole again it holds nothing.
  memo.epoch = 0;
  if (!reuse) {
    memo.visible.clear();
    memo.costs.clear();
  }
  const std::size_t most = memo.visible.size() + (count - from);
  if (links.capacity() < most) links.reserve(most + most / 16);

  // The next id is kept here and stored back once, so the loop need not reload it after every
  // store into a link.
  std::uint32_t nextId = static_cast<std::uint32_t>(list.nextId);
  auto link = [&](const Entry& e, float cost) {
    Link* l;
    if (used < old) {
      // The slots ahead are written next: ask for them early, as the walk is memory-bound.
      if (used + kPrefetchAhead < old) __builtin_prefetch(links[used + kPrefetchAhead].get(), 1);
      l = links[used].get();
    } else {
      list.nextId = static_cast<std::int32_t>(nextId);
      links.push_back(LinkList::Owner(slabs_.Make()));
      l = links.back().get();
    }
    ++used;
    l->id = static_cast<std::int32_t>(nextId++);
    l->targetId = e.id;
    l->target = e.waypoint;
    l->cost = cost;
  };

  if (reuse) {
    // The entries still present, kept in the memo in order.
    std::size_t kept = 0;
    const std::size_t remembered = memo.visible.size();
    std::uint32_t* const visible = memo.visible.data();
    float* const costs = memo.costs.data();
    const Entry* const entries = r.entries.data();
    LinkList::Owner* const slots = links.data();
    std::size_t q = 0;
    // While old slots last, the links are renewed in them by a loop of its own: every value it
    // needs stays in a register, where the general step above keeps reloading them after each
    // store into a link.
    std::uint32_t id = nextId;
    for (; q < remembered && kept < old; ++q) {
      const std::uint32_t k = visible[q];
      const Entry& e = entries[k];
      if (!e.present) continue;
      const float cost = costs[q];
      if (kept + kPrefetchAhead < old) __builtin_prefetch(slots[kept + kPrefetchAhead].get(), 1);
      Link* const l = slots[kept].get();
      l->id = static_cast<std::int32_t>(id++);
      l->targetId = e.id;
      l->target = e.waypoint;
      l->cost = cost;
      if (kept != q) {
        visible[kept] = k;
        costs[kept] = cost;
      }
      ++kept;
    }
    nextId = id;
    used = kept;
    for (; q < remembered; ++q) {
      const std::uint32_t k = visible[q];
      const Entry& e = r.entries[k];
      if (!e.present) continue;
      const float cost = costs[q];
      link(e, cost);
      if (kept != q) {
        visible[kept] = k;
        costs[kept] = cost;
      }
      ++kept;
    }
    memo.visible.resize(kept);
    memo.costs.resize(kept);
  }
  // The rest in roster order, which is the list's order; w itself is skipped (the same
  // waypoint, not the same id).
  for (std::size_t k = from; k < count; ++k) {
    const Entry& e = r.entries[k];
    if (!e.present || e.waypoint == w) continue;
    if (index_.Blocked(memo.x, memo.z, r.xs[k], r.zs[k])) continue;
    const float cost = static_cast<float>(Distance(w->position, e.waypoint->position));
    link(e, cost);
    memo.visible.push_back(static_cast<std::uint32_t>(k));
    memo.costs.push_back(cost);
  }
  list.nextId = static_cast<std::int32_t>(nextId);
  if (used < old) links.erase(links.begin() + static_cast<std::ptrdiff_t>(used), links.end());
  memo.owner = self;
  memo.roster = r.id;
  memo.tested = static_cast<std::uint32_t>(count);
  memo.epoch = index_.Epoch();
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
