// The obstacle grid answers exactly as testing every obstacle does, including where the
// rounded crossing places let a block reach just past a segment's end.

#include "scene/sight_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

#include "crossing.h"
#include "scene/reference/reference_waypoint_graph.h"

namespace {

bool BlockedByAny(const ObstacleSet& set, std::int32_t wx, std::int32_t wz, std::int32_t ox,
                  std::int32_t oz) {
  Waypoint w;
  w.position = {static_cast<float>(wx), 0, static_cast<float>(wz)};
  Waypoint o;
  o.position = {static_cast<float>(ox), 0, static_cast<float>(oz)};
  for (const auto& obstacle : set.items) {
    if (ReferenceWaypointGraph::BlocksSight(w, o, *obstacle)) return true;
  }
  return false;
}

void Add(ObstacleSet& set, std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
  Obstacle* o = set.Create();
  o->x1 = static_cast<float>(ax);
  o->y1 = static_cast<float>(ay);
  o->x2 = static_cast<float>(bx);
  o->y2 = static_cast<float>(by);
}

// Whether the exact crossing lies beyond an end of either segment although the rounded test
// blocks.
bool BlocksOnlyByRounding(const Obstacle& ob, std::int64_t wx, std::int64_t wz, std::int64_t ox,
                          std::int64_t oz) {
  using Wide = __int128;
  const Wide ax = static_cast<std::int64_t>(ob.x1), ay = static_cast<std::int64_t>(ob.y1);
  const Wide ex = static_cast<std::int64_t>(ob.x2) - ax;
  const Wide ey = static_cast<std::int64_t>(ob.y2) - ay;
  const Wide rx = ox - wx, rz = oz - wz, qx = ax - wx, qz = ay - wz;
  Wide d = ex * rz - ey * rx;
  Wide sNum = qz * rx - qx * rz, tNum = qz * ex - qx * ey;
  if (d == 0) return false;
  if (d < 0) {
    d = -d;
    sNum = -sNum;
    tNum = -tNum;
  }
  return CrossingBlocks(ax, ay, ax + ex, ay + ey, wx, wz, ox, oz) && (sNum > d || tNum > d);
}

TEST(SightIndex, AgreesWithEveryObstacleInTurn) {
  struct Scene {
    const char* what;
    std::int64_t range;  // coordinates within ±range
    std::int64_t reach;  // segments reach this far from the point they pass by
    int rounds;
  };
  const Scene scenes[] = {
      {"window, short obstacles", 1000, 20, 8},
      {"window, long walls", 1000, 450, 8},
      // Room for the segments to reach their full length without clamping.
      {"the grid's whole range", kNearLimit, kNearLimit / 2, 150},
  };
  std::mt19937_64 random(99);
  auto in = [&](std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
  };
  int roundingCases = 0;
  for (const Scene& scene : scenes) {
    const auto clamp = [&](std::int64_t v) { return std::clamp(v, -scene.range, scene.range); };
    const auto point = [&] { return in(-scene.range, scene.range); };
    const auto step = [&] { return in(-scene.reach, scene.reach); };
    for (int round = 0; round < scene.rounds; ++round) {
      ObstacleSet set;
      std::vector<std::array<std::int64_t, 4>> sights;
      for (int i = 0; i < 40; ++i) {
        // Pairs that cross at or right next to an end of one segment: the sight passes by an
        // obstacle's end, or the obstacle passes by the sight's end, each within two units.
        const std::int64_t cx = clamp(point() / 2), cz = clamp(point() / 2);
        const std::int64_t ux = step(), uz = step();
        const std::int64_t farX = clamp(cx + step()), farZ = clamp(cz + step());
        const std::int64_t nearX = clamp(cx - ux + in(-2, 2)), nearZ = clamp(cz - uz + in(-2, 2));
        if (in(0, 1) == 0) {
          Add(set, farX, farZ, cx, cz);
          sights.push_back({clamp(cx + ux), clamp(cz + uz), nearX, nearZ});
        } else {
          Add(set, clamp(cx + ux), clamp(cz + uz), nearX, nearZ);
          sights.push_back({farX, farZ, cx, cz});
        }
      }
      SightIndex index;
      index.Sync(set);
      const auto w = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
      // Each sight segment, both ways, against the whole set; then random pairs of ends.
      for (const auto& [wx, wz, ox, oz] : sights) {
        for (const auto& ob : set.items) roundingCases += BlocksOnlyByRounding(*ob, wx, wz, ox, oz);
        ASSERT_EQ(index.Blocked(w(wx), w(wz), w(ox), w(oz)),
                  BlockedByAny(set, w(wx), w(wz), w(ox), w(oz)))
            << scene.what << ": (" << wx << ", " << wz << ") to (" << ox << ", " << oz << ")";
        ASSERT_EQ(index.Blocked(w(ox), w(oz), w(wx), w(wz)),
                  BlockedByAny(set, w(ox), w(oz), w(wx), w(wz)))
            << scene.what << ": (" << ox << ", " << oz << ") to (" << wx << ", " << wz << ")";
      }
      for (int i = 0; i < 100; ++i) {
        const std::int32_t wx = w(point()), wz = w(point()), ox = w(point()), oz = w(point());
        ASSERT_EQ(index.Blocked(wx, wz, ox, oz), BlockedByAny(set, wx, wz, ox, oz))
            << scene.what << ": (" << wx << ", " << wz << ") to (" << ox << ", " << oz << ")";
      }
    }
  }
  // The pairs above must include blocks that only the rounding of s or t makes (possible only
  // for long segments), the cases the grid's reach is there for.
  EXPECT_GT(roundingCases, 10);
}

TEST(SightIndex, ObstaclesAndSightsBeyondTheGridsRange) {
  ObstacleSet set;
  // Enough near obstacles for the grid, one crossing the line x = 0 near z = 0.
  for (int i = 0; i < 12; ++i) Add(set, 100 * i, 500, 100 * i + 50, 550);
  Add(set, -10, -3, 10, 3);
  // Far ones: across the grid, and just past its edge.
  Add(set, 3000000, -1000000000, 3000000, 1000000000);
  Add(set, kNearLimit + 1, -5, kNearLimit + 1, 5);
  SightIndex index;
  index.Sync(set);
  const std::int32_t big = 2000000000;
  const std::int32_t cases[][4] = {
      {0, -100, 0, 100},                   // near, across the small one
      {0, 0, 4000000, 0},                  // near to far, across the far wall
      {-big, 0, big, 1},                   // far to far, across everything
      {kNearLimit, 0, kNearLimit + 2, 0},  // over the obstacle just past the edge
      {kNearLimit, 0, kNearLimit, 10},     // beside it
      {-kNearLimit, -kNearLimit, kNearLimit, kNearLimit},
      {5, 5, 5, 5},  // the same point
  };
  for (const auto& c : cases) {
    EXPECT_EQ(index.Blocked(c[0], c[1], c[2], c[3]), BlockedByAny(set, c[0], c[1], c[2], c[3]))
        << c[0] << ", " << c[1] << " to " << c[2] << ", " << c[3];
  }
}

TEST(SightIndex, SyncNoticesEveryChangeThatTruncationKeeps) {
  ObstacleSet set;
  for (int i = 0; i < 10; ++i) Add(set, 10 * i, 0, 10 * i, 5);
  SightIndex index;
  index.Sync(set);
  const std::uint64_t first = index.Epoch();
  index.Sync(set);
  EXPECT_EQ(index.Epoch(), first) << "nothing changed";
  set.items[3]->y2 = 5.75f;
  index.Sync(set);
  EXPECT_EQ(index.Epoch(), first) << "the same truncated ends";
  set.items[3]->y2 = 6.0f;
  index.Sync(set);
  EXPECT_NE(index.Epoch(), first) << "an end moved";
  const std::uint64_t second = index.Epoch();
  std::swap(set.items[0], set.items[1]);
  index.Sync(set);
  EXPECT_NE(index.Epoch(), second) << "the order changed";
  SightIndex other;
  other.Sync(set);
  EXPECT_NE(other.Epoch(), index.Epoch()) << "epochs are never shared";
}

}  // namespace
