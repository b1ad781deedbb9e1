#pragma once
// A random editing session run on the waypoint graph and on its plain reference side by side,
// with the comparison of the two: the scene's equivalence tests check the links after every
// step, and the editor's check routes, files and frames of the same sessions as well.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scene/reference/reference_waypoint_graph.h"
#include "scene/waypoint_graph.h"

template <typename Graph>
inline std::unordered_map<const Waypoint*, std::size_t> IndexOf(const Graph& g) {
  std::unordered_map<const Waypoint*, std::size_t> index;
  for (std::size_t i = 0; i < g.items.size(); ++i) index[g.items[i].get()] = i;
  return index;
}

// The same waypoints (ids, position bits, link counters) with the same links: id, target id,
// target by index, cost bits, in the same order.
template <typename A, typename B>
::testing::AssertionResult SameGraph(const A& a, const B& b) {
  if (a.nextId != b.nextId) {
    return ::testing::AssertionFailure() << "nextId " << a.nextId << " vs " << b.nextId;
  }
  if (a.items.size() != b.items.size()) {
    return ::testing::AssertionFailure()
           << "waypoints " << a.items.size() << " vs " << b.items.size();
  }
  const auto indexA = IndexOf(a);
  const auto indexB = IndexOf(b);
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const Waypoint& wa = *a.items[i];
    const Waypoint& wb = *b.items[i];
    std::ostringstream where;
    where << "waypoint " << i << " (id " << wa.id << ")";
    if (wa.id != wb.id ||
        std::bit_cast<std::uint32_t>(wa.position.x) !=
            std::bit_cast<std::uint32_t>(wb.position.x) ||
        std::bit_cast<std::uint32_t>(wa.position.z) !=
            std::bit_cast<std::uint32_t>(wb.position.z)) {
      return ::testing::AssertionFailure() << where.str() << ": record differs";
    }
    if (wa.links.nextId != wb.links.nextId) {
      return ::testing::AssertionFailure()
             << where.str() << ": links.nextId " << wa.links.nextId << " vs " << wb.links.nextId;
    }
    if (wa.links.items.size() != wb.links.items.size()) {
      return ::testing::AssertionFailure() << where.str() << ": " << wa.links.items.size()
                                           << " links vs " << wb.links.items.size();
    }
    for (std::size_t k = 0; k < wa.links.items.size(); ++k) {
      const Link& la = *wa.links.items[k];
      const Link& lb = *wb.links.items[k];
      const auto ta = indexA.find(la.target);
      const auto tb = indexB.find(lb.target);
      const bool sameTarget = ta != indexA.end() && tb != indexB.end() && ta->second == tb->second;
      if (la.id != lb.id || la.targetId != lb.targetId || !sameTarget ||
          std::bit_cast<std::uint32_t>(la.cost) != std::bit_cast<std::uint32_t>(lb.cost)) {
        return ::testing::AssertionFailure()
               << where.str() << ", link " << k << ": id " << la.id << "/" << lb.id << ", target "
               << la.targetId << "/" << lb.targetId << ", cost " << la.cost << "/" << lb.cost;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// One obstacle set read by both graphs.
struct Twins {
  ObstacleSet obstacles;
  ReferenceWaypointGraph reference{obstacles};
  WaypointGraph fast{obstacles};

  void Click(Vec3 p) {
    reference.RebuildLinks(reference.AddWaypoint(p));
    fast.RebuildLinks(fast.AddWaypoint(p));
  }
  void AddObstacle(float x1, float y1, float x2, float y2) {
    Obstacle* o = obstacles.Create();
    o->x1 = x1;
    o->y1 = y1;
    o->x2 = x2;
    o->y2 = y2;
  }
  // What a graph file load does: waypoints made by Create, links set by hand.
  void Load(const std::vector<Vec3>& positions,
            const std::vector<std::pair<std::size_t, std::size_t>>& links) {
    auto load = [&](auto& g) {
      g.Clear();
      const std::size_t base = g.items.size();
      for (const Vec3& p : positions) g.Create()->position = p;
      for (const auto& [from, to] : links) {
        Waypoint* target = g.items[base + to].get();
        Link* l = g.items[base + from]->links.Create();
        l->target = target;
        l->targetId = target->id;
        l->cost = 123.0f;
      }
    };
    load(reference);
    load(fast);
  }
};

// Coordinates that make trouble: a small lattice (collinear points, shared and touching
// ends), window pixels, fractions, values past the 32-bit products and past the grid's range,
// clamped and infinite ones, NaN.
class Palette {
 public:
  explicit Palette(std::uint32_t seed) : random_(seed) {}

  float Coordinate() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    static constexpr float far[] = {-1.0f,      20000.0f,    -16385.0f, 1048576.0f, -1048576.0f,
                                    1048577.0f, -1048577.0f, 3.0e6f,    -1.0e9f,    1.0e9f,
                                    3.0e9f,     -3.0e9f,     inf,       -inf};
    switch (Pick(20)) {
      case 0:
        return far[Pick(std::size(far))];
      case 1:
        return std::numeric_limits<float>::quiet_NaN();
      case 2:
      case 3:
        return static_cast<float>(Pick(2000)) - 50.0f + Fraction();
      default:
        return static_cast<float>(10 * Pick(11));
    }
  }
  Vec3 Position() { return {Coordinate(), Pick(8) == 0 ? 5.0f : 0.0f, Coordinate()}; }
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

 private:
  float Fraction() {
    static constexpr float fractions[] = {0.0f, 0.5f, 0.9f, -0.5f, 0.25f};
    return fractions[Pick(std::size(fractions))];
  }
  std::mt19937 random_;
};

// A random editing session on twins: clicks adding and removing waypoints, rebuilds, obstacles
// drawn, changed and removed between them, waypoints moved, loads (waypoints and links made as
// a graph file load makes them), with coordinates from the palette.
class EditingSession {
 public:
  explicit EditingSession(std::uint32_t seed) : palette(seed) {
    const int startObstacles = static_cast<int>(palette.Pick(14));
    for (int i = 0; i < startObstacles; ++i) {
      t.AddObstacle(palette.Coordinate(), palette.Coordinate(), palette.Coordinate(),
                    palette.Coordinate());
    }
  }

  Palette palette;
  Twins t;
  // Whether steps also write, take out or add links by hand.
  bool tamperLinks = false;

  // One random step, the same on both graphs; what it did, empty when it did nothing.
  std::string Step() {
    const std::size_t n = t.reference.items.size();
    std::string what;
    if (tamperLinks && n > 0 && palette.Pick(6) == 0) return TamperLinks();
    switch (palette.Pick(16)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: {
        what = "click";
        if (n > 40) {
          what = "remove";
          const Vec3 p = palette.Position();
          t.reference.RemoveNearest(p);
          t.fast.RemoveNearest(p);
          break;
        }
        t.Click(palette.Position());
        break;
      }
      case 5: {
        what = "AddWaypoint alone";
        const Vec3 p = palette.Position();
        t.reference.AddWaypoint(p);
        t.fast.AddWaypoint(p);
        break;
      }
      case 6: {
        what = "remove";
        const Vec3 p = palette.Position();
        t.reference.RemoveNearest(p);
        t.fast.RemoveNearest(p);
        break;
      }
      case 7: {
        if (n == 0) break;
        what = "rebuild one";
        const std::size_t i = palette.Pick(n);
        t.reference.RebuildLinks(t.reference.items[i].get());
        t.fast.RebuildLinks(t.fast.items[i].get());
        break;
      }
      case 8: {
        what = "rebuild all";
        const bool flag = palette.Pick(2) == 0;
        t.reference.UpdateLinks(-1, flag);
        t.fast.UpdateLinks(-1, flag);
        break;
      }
      case 9: {
        what = "place a segment point";
        const float x = palette.Coordinate();
        const float y = palette.Coordinate();
        t.obstacles.PlaceSegmentPoint(x, y);
        break;
      }
      case 10:
        what = "remove the last obstacle";
        t.obstacles.RemoveLast();
        break;
      case 11: {
        if (t.obstacles.items.empty()) break;
        what = "write an obstacle's field";
        Obstacle& o = *t.obstacles.items[palette.Pick(t.obstacles.items.size())];
        float* fields[] = {&o.x1, &o.y1, &o.x2, &o.y2};
        // Sometimes onto a waypoint's position, so the obstacle ends on it.
        if (n > 0 && palette.Pick(2) == 0) {
          const Vec3 p = t.reference.items[palette.Pick(n)]->position;
          const bool second = palette.Pick(2) == 0;
          *fields[second ? 2 : 0] = p.x;
          *fields[second ? 3 : 1] = p.z;
        } else {
          *fields[palette.Pick(4)] = palette.Coordinate();
        }
        break;
      }
      case 12: {
        if (n == 0) break;
        what = "move a waypoint";
        const std::size_t i = palette.Pick(n);
        const Vec3 p = palette.Position();
        t.reference.items[i]->position = p;
        t.fast.items[i]->position = p;
        break;
      }
      case 13: {
        what = "load";
        if (palette.Pick(3) == 0) {
          // Ids handed out again from an earlier value.
          const std::int32_t id = static_cast<std::int32_t>(palette.Pick(10));
          t.reference.nextId = id;
          t.fast.nextId = id;
        }
        std::vector<Vec3> positions;
        const std::size_t count = palette.Pick(25);
        for (std::size_t i = 0; i < count; ++i) positions.push_back(palette.Position());
        std::vector<std::pair<std::size_t, std::size_t>> links;
        for (std::size_t i = 0; count > 0 && i < 3 * count; ++i) {
          links.emplace_back(palette.Pick(count), palette.Pick(count));
        }
        t.Load(positions, links);
        break;
      }
      case 14: {
        if (n == 0) break;
        what = "drop the links to an id";
        const std::int32_t id = t.reference.items[palette.Pick(n)]->id;
        t.reference.UpdateLinks(id, false);
        t.fast.UpdateLinks(id, false);
        break;
      }
      case 15:
        what = palette.Pick(4) == 0 ? "clear the obstacles" : "add a degenerate obstacle";
        if (what[0] == 'c') {
          t.obstacles.Clear();
        } else {
          const float x = palette.Coordinate();
          const float y = palette.Coordinate();
          if (palette.Pick(2) == 0) {
            t.AddObstacle(x, y, x, y);  // zero length
          } else {
            t.AddObstacle(x, y, -1.0f, -1.0f);  // open
          }
        }
        break;
    }
    return what;
  }

  // A link of a random waypoint written, taken out, or added by hand, the same on both graphs.
  std::string TamperLinks() {
    const std::size_t n = t.reference.items.size();
    std::string what;
    // Links are public: a rebuild that renews links in their own slots must take nothing
    // from what they held.
    const std::size_t i = palette.Pick(n);
    const std::size_t j = palette.Pick(n);
    auto& ra = t.reference.items[i]->links;
    auto& fa = t.fast.items[i]->links;
    switch (palette.Pick(3)) {
      case 0: {
        if (ra.items.empty()) break;
        what = "write a link's fields";
        const std::size_t k = palette.Pick(ra.items.size());
        for (Link* l : {ra.items[k].get(), fa.items[k].get()}) {
          l->id = 777;
          l->cost = 0.5f;
        }
        ra.items[k]->target = t.reference.items[j].get();
        ra.items[k]->targetId = t.reference.items[j]->id;
        fa.items[k]->target = t.fast.items[j].get();
        fa.items[k]->targetId = t.fast.items[j]->id;
        break;
      }
      case 1: {
        if (ra.items.empty()) break;
        what = "take a link out";
        const std::size_t k = palette.Pick(ra.items.size());
        ra.items.erase(ra.items.begin() + static_cast<std::ptrdiff_t>(k));
        fa.items.erase(fa.items.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
      default: {
        what = "add a link by hand";
        Link* a = ra.Create();
        a->target = t.reference.items[j].get();
        a->targetId = a->target->id;
        a->cost = 9.0f;
        Link* b = fa.Create();
        b->target = t.fast.items[j].get();
        b->targetId = b->target->id;
        b->cost = 9.0f;
        break;
      }
    }
    return what;
  }
};
