// The geometric optimum against scenes worked by hand, and against an independent slow form on
// small random scenes; the shared form against the plain per-query form, bit for bit.

#include "lab/optima/geometric_optimum.h"

#include "lab/grid/map_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <algorithm>
#include <queue>
#include <random>
#include <string>
#include <vector>

void PrintTo(const PlanePoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.z << ")"; }

namespace {

struct Seg {
  float x1, y1, x2, y2;
};

void Draw(ObstacleSet& set, const std::vector<Seg>& segments) {
  for (const Seg& s : segments) {
    set.PlaceSegmentPoint(s.x1, s.y1);
    set.PlaceSegmentPoint(s.x2, s.y2);
  }
}

Vec3 At(float x, float z) { return {x, 0.0f, z}; }

// Both forms for one query, which must agree bit for bit.
GeometricPath Both(const std::vector<Seg>& segments, Vec3 s, Vec3 g) {
  ObstacleSet set;
  Draw(set, segments);
  const GeometricOptimum shared(set);
  const Sighting from = shared.Sight(s);
  const Sighting to = shared.Sight(g);
  const GeometricPath fast = shared.Path(from, shared.FromStart(from), to);
  const GeometricPath plain = PlainGeometricOptimum(shared.Geometry(), s, g);
  EXPECT_EQ(fast.found, plain.found);
  EXPECT_EQ(fast.length, plain.length);
  EXPECT_EQ(fast.reason, plain.reason);
  return fast;
}

std::vector<PlanePoint> Points(std::initializer_list<PlanePoint> p) { return p; }

struct HandCase {
  const char* name;
  std::vector<Seg> obstacles;
  Vec3 start, goal;
  bool found;
  double length;                  // when found
  std::vector<PlanePoint> points;  // when found and not empty
  const char* reason;             // when not found
};

TEST(GeometricOptimum, HandCases) {
  const double r200 = std::sqrt(200.0);
  const std::vector<HandCase> cases = {
      {"empty scene: the straight line", {}, At(0, 0), At(30, 40), true, 50.0,
       Points({{0, 0}, {30, 40}}), ""},
      {"one wall: around its nearer end", {{10, -10, 10, 20}}, At(0, 0), At(20, 0), true,
       2 * r200, Points({{0, 0}, {10, -10}, {20, 0}}), ""},
      {"a free end on the line is grazed", {{10, 0, 10, 10}}, At(0, 0), At(20, 0), true, 20.0,
       Points({{0, 0}, {20, 0}}), ""},
      {"running alongside an obstacle", {{5, 0, 15, 0}}, At(0, 0), At(20, 0), true, 20.0, {}, ""},
      {"alongside, with a branch to one side only", {{5, 0, 15, 0}, {10, 0, 10, 5}}, At(0, 0),
       At(20, 0), true, 20.0, {}, ""},
      {"alongside, with branches to both sides", {{5, 0, 15, 0}, {10, 0, 10, 5}, {12, 0, 12, -5}},
       At(0, 0), At(20, 0), true, 2 * std::sqrt(125.0), Points({{0, 0}, {10, 5}, {20, 0}}), ""},
      {"a wall of two obstacles meeting at a point", {{10, -10, 10, 0}, {10, 0, 10, 10}},
       At(0, 0), At(20, 0), true, 2 * r200, Points({{0, 0}, {10, -10}, {20, 0}}), ""},
      {"a V: no passage through its apex", {{10, 0, 15, -10}, {10, 0, 15, 10}}, At(0, 0),
       At(30, 0), true, 2 * std::sqrt(325.0), Points({{0, 0}, {15, -10}, {30, 0}}), ""},
      {"a V from outside: bends around the apex", {{10, 0, 20, -10}, {10, 0, 20, 10}}, At(0, 5),
       At(0, -5), true, 10.0, {}, ""},
      {"crossing obstacles", {{0, -10, 10, 10}, {0, 10, 10, -10}}, At(-10, 0), At(20, 0), true,
       10 + 2 * r200, {}, ""},
      {"a closed square around the goal", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10},
       {0, 10, 0, 0}}, At(20, 5), At(5, 5), false, 0, {}, kEnclosedReason},
      {"a closed square around the start", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10},
       {0, 10, 0, 0}}, At(5, 5), At(20, 5), false, 0, {}, kEnclosedReason},
      {"inside the square", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}},
       At(2, 2), At(8, 7), true, std::sqrt(36.0 + 25.0), {}, ""},
      {"the start on an obstacle", {{10, -10, 10, 10}}, At(10, 3), At(20, 0), false, 0, {},
       "the start lies on an obstacle"},
      {"the goal on an obstacle's end", {{10, -10, 10, 10}}, At(0, 0), At(10, 10), false, 0, {},
       "the goal lies on an obstacle"},
      {"the goal on a zero-length obstacle", {{4, 4, 4, 4}}, At(0, 0), At(4, 4), false, 0, {},
       "the goal lies on an obstacle"},
      {"a zero-length obstacle on the way", {{4, 0, 4, 0}}, At(0, 0), At(8, 0), true, 8.0, {},
       ""},
      {"the goal's y is not 0", {}, At(0, 0), Vec3{3, 1, 4}, false, 0, {},
       "the goal's y is not 0"},
      {"the start at the goal's place", {{1, 1, 5, 5}}, At(3, 0), At(3, 0), true, 0.0, {}, ""},
      {"fractional positions", {{10, -10, 10, 20}}, At(0.5f, 0.25f), At(19.75f, 0.0f), true,
       std::sqrt(9.5 * 9.5 + 10.25 * 10.25) + std::sqrt(9.75 * 9.75 + 100.0),
       Points({{0.5, 0.25}, {10, -10}, {19.75, 0}}), ""},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const GeometricPath p = Both(c.obstacles, c.start, c.goal);
    ASSERT_EQ(p.found, c.found) << p.reason;
    if (c.found) {
      EXPECT_NEAR(p.length, c.length, 1e-12 * (1 + c.length));
      if (!c.points.empty()) {
        EXPECT_EQ(p.points, c.points);
      }
    } else {
      EXPECT_EQ(p.reason, c.reason);
      EXPECT_TRUE(p.points.empty());
    }
  }
}

TEST(GeometricOptimum, OpenObstacleIsTheSegmentToItsSecondEnd) {
  // An open obstacle blocks as the editor's sight test has it: up to (-1, -1).
  ObstacleSet set;
  set.PlaceSegmentPoint(9, 9);  // open: (9, 9)-(-1, -1)
  const GeometricOptimum g(set);
  const Sighting a = g.Sight(At(0, 2)), b = g.Sight(At(2, 0));
  const GeometricPath p = g.Path(a, g.FromStart(a), b);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.points, Points({{0, 2}, {-1, -1}, {2, 0}}));
}

TEST(GeometricOptimum, ConvexCornersOnly) {
  // A wall's middle joint (180 degrees free on each side) and a cross's centre are no corners;
  // a free end and the outside of a V's apex are.
  ObstacleSet set;
  Draw(set, {{0, 0, 10, 0}, {10, 0, 20, 0}, {30, 0, 40, 10}, {30, 0, 40, -10},
             {50, -5, 50, 5}, {45, 0, 55, 0}});
  const ObstacleGeometry geometry(set);
  std::vector<PlanePoint> corners;
  for (std::size_t i = 0; i < geometry.CornerCount(); ++i) corners.push_back(geometry.Corner(i));
  EXPECT_EQ(corners, Points({{0, 0}, {20, 0}, {30, 0}, {40, 10}, {40, -10}, {50, -5}, {50, 5},
                             {45, 0}, {55, 0}}));
}

// ---- An independent slow form ----
//
// Every end of every obstacle is ringed by points a tiny distance away, in many directions;
// those off the obstacles, the start and the goal are joined wherever the closed segment between
// them meets no obstacle at all, and the shortest path over that graph is taken. Each such path
// keeps clear of every obstacle, so it can be no shorter than the optimum by more than the
// corners it cuts, and it comes within a few ring radii of it. Coordinates are scaled to
// integers, so every test is exact in 128-bit arithmetic.

struct IntSeg {
  int x1, z1, x2, z2;
};

constexpr double kScale = 1 << 21;  // half-integers and ring offsets become whole
using Wide = __int128;

struct Fixed {
  std::int64_t x, z;
};

Fixed Scaled(double x, double z) {
  return {static_cast<std::int64_t>(x * kScale), static_cast<std::int64_t>(z * kScale)};
}

int Orient(const Fixed& a, const Fixed& b, const Fixed& c) {
  const Wide v = static_cast<Wide>(b.x - a.x) * (c.z - a.z) - static_cast<Wide>(b.z - a.z) * (c.x - a.x);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Whether c, collinear with a-b, lies on the closed segment a-b.
bool Within(const Fixed& a, const Fixed& b, const Fixed& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.z, b.z) <= c.z &&
         c.z <= std::max(a.z, b.z);
}

// Whether the closed segments p-q and s-t meet.
bool Meets(const Fixed& p, const Fixed& q, const Fixed& s, const Fixed& t) {
  const int d1 = Orient(p, q, s), d2 = Orient(p, q, t);
  const int d3 = Orient(s, t, p), d4 = Orient(s, t, q);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && Within(p, q, s)) || (d2 == 0 && Within(p, q, t)) ||
         (d3 == 0 && Within(s, t, p)) || (d4 == 0 && Within(s, t, q));
}

struct SlowResult {
  bool found;
  double length;
};

SlowResult SlowOptimum(const std::vector<IntSeg>& segs, PlanePoint s, PlanePoint g) {
  std::vector<std::pair<Fixed, Fixed>> obstacles;
  std::vector<std::pair<int, int>> ends;
  for (const IntSeg& o : segs) {
    obstacles.push_back({Scaled(o.x1, o.z1), Scaled(o.x2, o.z2)});
    for (const auto& e : {std::pair{o.x1, o.z1}, std::pair{o.x2, o.z2}})
      if (std::find(ends.begin(), ends.end(), e) == ends.end()) ends.push_back(e);
  }
  std::vector<PlanePoint> nodes = {s, g};
  std::vector<Fixed> fixed = {Scaled(s.x, s.z), Scaled(g.x, g.z)};
  const double ring = 1.0 / (1 << 20);
  for (const auto& [x, z] : ends) {
    for (int i = -3; i <= 3; ++i) {
      for (int j = -3; j <= 3; ++j) {
        if (std::gcd(i, j) != 1) continue;
        const PlanePoint p{x + ring * i, z + ring * j};
        const Fixed f = Scaled(p.x, p.z);
        bool free = true;
        for (const auto& [a, b] : obstacles) free = free && !Meets(f, f, a, b);
        if (!free) continue;
        nodes.push_back(p);
        fixed.push_back(f);
      }
    }
  }
  const std::size_t n = nodes.size();
  std::vector<double> dist(n, std::numeric_limits<double>::infinity());
  std::vector<bool> done(n, false);
  dist[0] = 0;
  for (;;) {
    std::size_t u = n;
    for (std::size_t i = 0; i < n; ++i)
      if (!done[i] && dist[i] < std::numeric_limits<double>::infinity() &&
          (u == n || dist[i] < dist[u]))
        u = i;
    if (u == n || u == 1) break;
    done[u] = true;
    for (std::size_t v = 0; v < n; ++v) {
      if (done[v]) continue;
      bool clear = true;
      for (const auto& [a, b] : obstacles) {
        if (Meets(fixed[u], fixed[v], a, b)) {
          clear = false;
          break;
        }
      }
      if (!clear) continue;
      const double d = dist[u] + std::hypot(nodes[u].x - nodes[v].x, nodes[u].z - nodes[v].z);
      if (d < dist[v]) dist[v] = d;
    }
  }
  return {dist[1] < std::numeric_limits<double>::infinity(), dist[1]};
}

TEST(GeometricOptimum, AgreesWithASlowFormOnRandomScenes) {
  std::mt19937 random(20261222);
  int compared = 0, unreachable = 0;
  for (int scene = 0; scene < 400; ++scene) {
    // Ends drawn from a small set, so that obstacles often meet, cross and overlap.
    std::uniform_int_distribution<int> coordinate(0, 8);
    std::vector<std::pair<int, int>> pool;
    for (int i = 0; i < 5; ++i) pool.emplace_back(coordinate(random), coordinate(random));
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::vector<IntSeg> segs;
    const int count = std::uniform_int_distribution<int>(1, 6)(random);
    for (int i = 0; i < count; ++i) {
      const auto a = random() % 3 == 0 ? std::pair{coordinate(random), coordinate(random)}
                                       : pool[pick(random)];
      const auto b = pool[pick(random)];
      segs.push_back({a.first, a.second, b.first, b.second});
    }
    ObstacleSet set;
    for (const IntSeg& s : segs) {
      set.PlaceSegmentPoint(static_cast<float>(s.x1), static_cast<float>(s.z1));
      set.PlaceSegmentPoint(static_cast<float>(s.x2), static_cast<float>(s.z2));
    }
    const GeometricOptimum shared(set);
    std::uniform_int_distribution<int> half(-2, 20);
    for (int q = 0; q < 3; ++q) {
      const Vec3 s{half(random) / 2.0f, 0.0f, half(random) / 2.0f};
      const Vec3 g{half(random) / 2.0f, 0.0f, half(random) / 2.0f};
      const Sighting from = shared.Sight(s), to = shared.Sight(g);
      const GeometricPath fast = shared.Path(from, shared.FromStart(from), to);
      const GeometricPath plain = PlainGeometricOptimum(shared.Geometry(), s, g);
      ASSERT_EQ(fast.found, plain.found);
      ASSERT_EQ(fast.length, plain.length);
      if (from.fit != PlaneFit::fits || to.fit != PlaneFit::fits) continue;
      const SlowResult slow = SlowOptimum(segs, {s.x, s.z}, {g.x, g.z});
      ::testing::Message where;
      where << "scene " << scene << " query " << q << " from (" << s.x << ", " << s.z << ") to ("
            << g.x << ", " << g.z << "); obstacles";
      for (const IntSeg& o : segs) where << " (" << o.x1 << "," << o.z1 << ")-(" << o.x2 << "," << o.z2 << ")";
      SCOPED_TRACE(where);
      ASSERT_EQ(fast.found, slow.found);
      if (!slow.found) {
        ++unreachable;
        continue;
      }
      // Ring points cut or add at most a few radii per bend.
      EXPECT_NEAR(fast.length, slow.length, 1e-4);
      ++compared;
    }
  }
  EXPECT_GT(compared, 600);
  EXPECT_GT(unreachable, 0);
}

// The grid's answer, with and without the hint of the last blocker, against examining every
// obstacle, and the path to one goal alone against the path of the whole search: on grid maps'
// borders (long collinear runs, touching corners) and on random
// segments of every length, between corners, ends, points on and off the obstacles and points
// far outside them.
TEST(GeometricOptimum, SightThroughTheGridAgreesWithExaminingEveryObstacle) {
  std::mt19937 random(20261223);
  std::size_t compared = 0, seen = 0, paths = 0;
  for (int scene = 0; scene < 30; ++scene) {
    ObstacleSet set;
    std::vector<PlanePoint> places;
    if (scene % 2 == 0) {
      const int side = 4 + static_cast<int>(random() % 12);
      std::vector<std::string> rows(side, std::string(side, '.'));
      for (std::string& r : rows)
        for (char& c : r)
          if (random() % 4 == 0) c = '@';
      GridMap map;
      map.width = map.height = side;
      for (const std::string& r : rows)
        for (char c : r) map.passable.push_back(c == '.');
      for (const MapSegment& m : BorderSegments(map, 8)) {
        set.PlaceSegmentPoint(static_cast<float>(m.from.x), static_cast<float>(m.from.y));
        set.PlaceSegmentPoint(static_cast<float>(m.to.x), static_cast<float>(m.to.y));
      }
      for (int i = 0; i < 40; ++i)
        places.push_back({static_cast<double>(random() % (side * 8 + 1)),
                          static_cast<double>(random() % (side * 8 + 1))});
    } else {
      std::uniform_int_distribution<int> coordinate(0, 200);
      std::vector<std::pair<int, int>> pool;
      for (int i = 0; i < 30; ++i) pool.emplace_back(coordinate(random), coordinate(random));
      const int count = 5 + static_cast<int>(random() % 60);
      for (int i = 0; i < count; ++i) {
        const auto a = pool[random() % pool.size()];
        auto b = pool[random() % pool.size()];
        if (random() % 3 == 0) b = {a.first + static_cast<int>(random() % 7) - 3, a.second};
        set.PlaceSegmentPoint(static_cast<float>(a.first), static_cast<float>(a.second));
        set.PlaceSegmentPoint(static_cast<float>(b.first), static_cast<float>(b.second));
      }
      for (const auto& [x, z] : pool) places.push_back({static_cast<double>(x), static_cast<double>(z)});
      for (int i = 0; i < 20; ++i)
        places.push_back({coordinate(random) / 2.0 - 20.0, coordinate(random) / 2.0 + 0.25});
      places.push_back({-1e9, 50.0});
      places.push_back({3e9, -2e9});
    }
    // The path to one goal alone, from a search that stops early, is the path of the whole.
    const GeometricOptimum optimum(set);
    for (std::size_t i = 0; i + 1 < places.size(); i += 2) {
      const Sighting from = optimum.Sight({static_cast<float>(places[i].x), 0.0f,
                                           static_cast<float>(places[i].z)});
      const Sighting to = optimum.Sight({static_cast<float>(places[i + 1].x), 0.0f,
                                         static_cast<float>(places[i + 1].z)});
      const GeometricPath whole = optimum.Path(from, optimum.FromStart(from), to);
      const GeometricPath alone = optimum.PathTo(from, to);
      ASSERT_EQ(alone.found, whole.found) << "scene " << scene << " pair " << i;
      ASSERT_EQ(alone.length, whole.length) << "scene " << scene << " pair " << i;
      ASSERT_EQ(alone.points, whole.points) << "scene " << scene << " pair " << i;
      ASSERT_EQ(alone.reason, whole.reason) << "scene " << scene << " pair " << i;
      paths += whole.found;
    }
    const ObstacleGeometry geometry(set);
    struct Place {
      PlanePoint point;
      std::optional<std::size_t> corner;
    };
    std::vector<Place> all;
    for (const PlanePoint& p : places)
      if (!geometry.OnObstacle(p)) all.push_back({p, std::nullopt});
    for (std::size_t c = 0; c < geometry.CornerCount(); ++c) all.push_back({geometry.Corner(c), c});
    for (std::size_t i = 0; i < all.size(); ++i) {
      std::uint32_t blocker = 0xFFFFFFFFu;
      for (std::size_t j = 0; j < all.size(); ++j) {
        const bool plain = geometry.PlainSees(all[i].point, all[i].corner, all[j].point, all[j].corner);
        ASSERT_EQ(geometry.Sees(all[i].point, all[i].corner, all[j].point, all[j].corner), plain)
            << "scene " << scene << " from " << i << " to " << j;
        ASSERT_EQ(geometry.Sees(all[i].point, all[i].corner, all[j].point, all[j].corner, &blocker),
                  plain)
            << "scene " << scene << " from " << i << " to " << j << " with a hint";
        ++compared;
        seen += plain;
      }
    }
  }
  EXPECT_GT(compared, 20000u);
  EXPECT_GT(paths, 100u);
  EXPECT_GT(seen, compared / 20);
  EXPECT_LT(seen, compared - compared / 20);
}

}  // namespace
