/*
 * Finds shortest routes between two positions around obstacles by running Dijkstra over a graph of
 * convex corners, which the constructor builds once. A query goes through three stages: Sight
 * lists the corners a position sees, Search spreads from the start's sighting over the corner
 * graph, and Path joins the result to the goal's sighting. One FromStart result can serve many
 * goals, while PathTo searches for a single goal and stops early. Start and goal never enter the
 * graph, so queries only read the shared arrays. PlainGeometricOptimum stores no graph and tests
 * sights as it goes.
 */
#include "lab/optima/geometric_optimum.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <thread>
#include <utility>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

using Entry = std::pair<double, std::uint32_t>;
using MinHeap = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

GeometricPath Unfit(const std::string& reason) {
  GeometricPath path;
  path.reason = reason;
  return path;
}

}  // namespace

GeometricOptimum::GeometricOptimum(const ObstacleSet& obstacles, int threads)
    : geometry_(obstacles) {
  const std::size_t n = geometry_.CornerCount();
  // Corner i's visible corners after it, found by thread i % threads.
  std::vector<std::vector<std::uint32_t>> later(n);
  // Tests each pair once, from its lower index, since Sees is symmetric. Interleaving evens the
  // load because low indices have more partners: of the 4950 pairs among 100 corners, the first 50
  // corners own 3725. A thread writes only later[i] for its own i, so no lock is needed, provided
  // later has its full size beforehand.
  const auto work = [&](std::size_t first, std::size_t step) {
    for (std::size_t i = first; i < n; i += step) {
      const PlanePoint p = geometry_.Corner(i);
      // An index past the last segment means there is no obstacle to try first; Sees then stores
      // the latest blocker here for the next j.
      std::uint32_t blocker = 0xFFFFFFFFu;
      for (std::size_t j = i + 1; j < n; ++j) {
        if (geometry_.Sees(p, i, geometry_.Corner(j), j, &blocker))
          later[i].push_back(static_cast<std::uint32_t>(j));
      }
    }
  };
  const std::size_t count = std::clamp<std::size_t>(static_cast<std::size_t>(threads), 1, 64);
  // The thread count does not affect the result: one thread fills each later[i], in ascending j.
  if (count == 1 || n < 64) {
    work(0, 1);
  } else {
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < count; ++t) pool.emplace_back(work, t, count);
    for (std::thread& t : pool) t.join();
  }

  std::vector<std::size_t> degree(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    degree[i] += later[i].size();
    for (std::uint32_t j : later[i]) ++degree[j];
  }
  // Row i of the symmetric graph runs from first_[i] up to first_[i + 1]. Three corners that all
  // see each other have later lists {1, 2}, {2} and {}, so each degree is 2, first_ is 0, 2, 4, 6
  // and targets_ is 1, 2, 0, 2, 0, 1.
  first_.assign(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) first_[i + 1] = first_[i] + degree[i];
  targets_.resize(first_[n]);
  lengths_.resize(first_[n]);
  std::vector<std::size_t> fill(first_.begin(), first_.end() - 1);
  // Each list ascends: earlier corners arrive first (from their own lists), then later ones.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::uint32_t j : later[i]) {
      const double length = PlaneDistance(geometry_.Corner(i), geometry_.Corner(j));
      targets_[fill[j]] = static_cast<std::uint32_t>(i);
      lengths_[fill[j]++] = length;
    }
    for (std::uint32_t j : later[i]) {
      targets_[fill[i]] = j;
      lengths_[fill[i]++] = PlaneDistance(geometry_.Corner(i), geometry_.Corner(j));
    }
  }
}

Sighting GeometricOptimum::Sight(const Vec3& position) const {
  Sighting s;
  s.point = {position.x, position.z};
  s.fit = FitOf(geometry_, position.x, position.y, position.z);
  // An unfit position keeps empty lists, and its fit tells Search and Path not to use them.
  if (s.fit != PlaneFit::fits) return s;
  std::uint32_t blocker = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < geometry_.CornerCount(); ++i) {
    const PlanePoint c = geometry_.Corner(i);
    if (geometry_.Sees(s.point, std::nullopt, c, i, &blocker)) {
      s.corners.push_back(static_cast<std::uint32_t>(i));
      s.distances.push_back(PlaneDistance(s.point, c));
    }
  }
  return s;
}

// Seeds the heap with the corners the start sees, not the start itself, so kFromStart in previous
// marks a corner reached straight from it. settle is called once per corner, when its distance is
// final, and ends the search by returning false. Corners not settled by then hold an upper bound
// or infinity.
template <typename Settle>
CornerDistances GeometricOptimum::Search(const Sighting& start, Settle&& settle) const {
  const std::size_t n = geometry_.CornerCount();
  CornerDistances d;
  d.distance.assign(n, kInfinity);
  d.previous.assign(n, CornerDistances::kFromStart);
  if (start.fit != PlaneFit::fits) return d;
  MinHeap heap;
  for (std::size_t k = 0; k < start.corners.size(); ++k) {
    d.distance[start.corners[k]] = start.distances[k];
    heap.push({start.distances[k], start.corners[k]});
  }
  while (!heap.empty()) {
    const auto [du, u] = heap.top();
    heap.pop();
    // An improved corner is pushed again rather than moved within the heap. If it was pushed at 9
    // and later at 7, the 7 is handled first and the 9 no longer matches.
    if (du != d.distance[u]) continue;
    if (!settle(u, du)) break;
    for (std::size_t e = first_[u]; e < first_[u + 1]; ++e) {
      const std::uint32_t v = targets_[e];
      const double dv = du + lengths_[e];
      if (dv < d.distance[v]) {
        d.distance[v] = dv;
        d.previous[v] = u;
        heap.push({dv, v});
      }
    }
  }
  return d;
}

CornerDistances GeometricOptimum::FromStart(const Sighting& start) const {
  return Search(start, [](std::uint32_t, double) { return true; });
}

GeometricPath GeometricOptimum::PathTo(const Sighting& start, const Sighting& goal) const {
  // In these three cases Path returns before it reads any corner distance, so an empty
  // CornerDistances is enough.
  if (start.fit != PlaneFit::fits || goal.fit != PlaneFit::fits || start.point == goal.point)
    return Path(start, CornerDistances{}, goal);
  // The goal's distance from each corner it sees.
  std::vector<double> toGoal(geometry_.CornerCount(), kInfinity);
  for (std::size_t k = 0; k < goal.corners.size(); ++k) toGoal[goal.corners[k]] = goal.distances[k];
  double best = geometry_.Sees(start.point, std::nullopt, goal.point, std::nullopt)
                    ? PlaneDistance(start.point, goal.point)
                    : kInfinity;
  const CornerDistances d = Search(start, [&](std::uint32_t u, double du) {
    // Every corner not yet settled is at least du away: beyond best, its way to the goal is
    // longer, so Path would never choose it, nor tie with it. Its distance may stay unsettled.
    if (du > best) return false;
    // If a corner settles at 3 with 4 left to the goal, best drops to 7 at most; a corner popped
    // at exactly 7 is still settled, one at 7.5 ends the search.
    if (toGoal[u] != kInfinity) best = std::min(best, du + toGoal[u]);
    return true;
  });
  return Path(start, d, goal);
}

// fromStart must come from a search with this same start, because the walk back through previous
// simply ends at start.point.
GeometricPath GeometricOptimum::Path(const Sighting& start, const CornerDistances& fromStart,
                                     const Sighting& goal) const {
  if (start.fit != PlaneFit::fits) return Unfit(UnfitReason(start.fit, "start"));
  if (goal.fit != PlaneFit::fits) return Unfit(UnfitReason(goal.fit, "goal"));
  GeometricPath path;
  if (start.point == goal.point) {
    path.found = true;
    path.points = {start.point, goal.point};
    return path;
  }
  double best = kInfinity;
  std::uint32_t via = CornerDistances::kFromStart;
  if (geometry_.Sees(start.point, std::nullopt, goal.point, std::nullopt))
    best = PlaneDistance(start.point, goal.point);
  for (std::size_t k = 0; k < goal.corners.size(); ++k) {
    const std::uint32_t v = goal.corners[k];
    const double candidate = fromStart.distance[v] + goal.distances[k];
    // Being strict, a tie keeps the straight line, or else the corner listed earlier. An unreached
    // corner gives infinity and is never chosen.
    if (candidate < best) {
      best = candidate;
      via = v;
    }
  }
  if (best == kInfinity) return Unfit(kEnclosedReason);
  path.found = true;
  path.length = best;
  path.points.push_back(goal.point);
  // When the straight line won, via is still kFromStart, so no corner is added.
  for (std::uint32_t v = via; v != CornerDistances::kFromStart; v = fromStart.previous[v])
    path.points.push_back(geometry_.Corner(v));
  path.points.push_back(start.point);
  std::reverse(path.points.begin(), path.points.end());
  return path;
}

// Treats corners, start and goal as nodes of one search and checks each sight against every
// obstacle when a node is settled. It avoids the grid, the stored lengths and the early stop on
// best.
GeometricPath PlainGeometricOptimum(const ObstacleGeometry& geometry, const Vec3& start,
                                    const Vec3& goal) {
  const PlaneFit startFit = FitOf(geometry, start.x, start.y, start.z);
  if (startFit != PlaneFit::fits) return Unfit(UnfitReason(startFit, "start"));
  const PlaneFit goalFit = FitOf(geometry, goal.x, goal.y, goal.z);
  if (goalFit != PlaneFit::fits) return Unfit(UnfitReason(goalFit, "goal"));
  // Nodes: the corners, then the start, then the goal.
  const std::size_t n = geometry.CornerCount();
  const std::uint32_t s = static_cast<std::uint32_t>(n);
  const std::uint32_t g = s + 1;
  std::vector<PlanePoint> points;
  for (std::size_t i = 0; i < n; ++i) points.push_back(geometry.Corner(i));
  points.push_back({start.x, start.z});
  points.push_back({goal.x, goal.z});
  GeometricPath path;
  if (points[s] == points[g]) {
    path.found = true;
    path.points = {points[s], points[g]};
    return path;
  }
  // Start and goal have no free angle to respect, and their node numbers n and n + 1 would index
  // past the corners.
  const auto corner = [n](std::uint32_t node) -> std::optional<std::size_t> {
    if (node < n) return node;
    return std::nullopt;
  };

  std::vector<double> distance(n + 2, kInfinity);
  std::vector<std::uint32_t> previous(n + 2, s);
  std::vector<bool> done(n + 2, false);
  MinHeap heap;
  distance[s] = 0.0;
  heap.push({0.0, s});
  while (!heap.empty()) {
    const auto [du, u] = heap.top();
    heap.pop();
    if (done[u]) continue;
    done[u] = true;
    if (u == g) break;
    for (std::uint32_t v = 0; v < n + 2; ++v) {
      if (done[v] || v == s) continue;
      if (!geometry.PlainSees(points[u], corner(u), points[v], corner(v))) continue;
      const double dv = du + PlaneDistance(points[u], points[v]);
      if (dv < distance[v]) {
        distance[v] = dv;
        previous[v] = u;
        heap.push({dv, v});
      }
    }
  }
  if (!done[g]) return Unfit(kEnclosedReason);
  path.found = true;
  path.length = distance[g];
  for (std::uint32_t v = g; v != s; v = previous[v]) path.points.push_back(points[v]);
  path.points.push_back(points[s]);
  std::reverse(path.points.begin(), path.points.end());
  return path;
}
