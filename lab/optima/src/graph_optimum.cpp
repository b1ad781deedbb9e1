/*
 * Finds shortest routes along a waypoint graph's one-way links with Dijkstra. LinkTable flattens
 * and measures the links once; LinkDistances searches that table from one start, after which
 * PathTo only walks back through previous_. The two free functions share SearchLinks, which stops
 * at the goal, and differ in where they read a waypoint's links. Waypoint ids serve as indices
 * throughout.
 */
#include "lab/optima/graph_optimum.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

using Entry = std::pair<double, std::uint32_t>;
using MinHeap = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

std::size_t IndexOf(const Waypoint& w) { return static_cast<std::size_t>(w.id); }

}  // namespace

// Row i of targets_ and lengths_ runs from first_[i] up to first_[i + 1]: waypoints with 2, 0 and
// 1 links give 0, 2, 2, 3. An empty graph leaves the single 0 that Size relies on. Lengths reflect
// the positions at this moment and do not follow later moves.
LinkTable::LinkTable(const WaypointGraph& graph) {
  const std::size_t n = graph.items.size();
  first_.assign(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const Waypoint& w = *graph.items[i];
    assert(IndexOf(w) == i);
    for (const auto& link : w.links.items) {
      targets_.push_back(static_cast<std::uint32_t>(IndexOf(*link->target)));
      lengths_.push_back(Distance(w.position, link->target->position));
    }
    first_[i + 1] = targets_.size();
  }
}

LinkDistances::LinkDistances(const LinkTable& table, std::size_t start)
    : start_(start), distance_(table.Size(), kInfinity), previous_(table.Size(), kNone) {
  MinHeap heap;
  distance_[start] = 0.0;
  heap.push({0.0, static_cast<std::uint32_t>(start)});
  while (!heap.empty()) {
    const auto [du, u] = heap.top();
    heap.pop();
    // Skips an entry that a shorter way has since replaced.
    if (du != distance_[u]) continue;
    for (std::size_t e = table.first_[u]; e < table.first_[u + 1]; ++e) {
      const std::uint32_t v = table.targets_[e];
      const double dv = du + table.lengths_[e];
      if (dv < distance_[v]) {
        distance_[v] = dv;
        previous_[v] = u;
        heap.push({dv, v});
      }
    }
  }
}

GraphPath LinkDistances::PathTo(std::size_t goal) const {
  GraphPath path;
  if (goal == start_) {
    path.found = true;
    path.steps = {start_, start_};
    return path;
  }
  if (distance_[goal] == kInfinity) return path;
  path.found = true;
  path.length = distance_[goal];
  // Every reached waypoint except the start has its previous_ set, so the walk never meets kNone.
  for (std::size_t v = goal; v != start_; v = previous_[v]) path.steps.push_back(v);
  path.steps.push_back(start_);
  std::reverse(path.steps.begin(), path.steps.end());
  return path;
}

namespace {

// Dijkstra from start until goal is settled, in the plain way; edges(u, relax) hands every link of
// u to relax(v, length).
template <typename Edges>
GraphPath SearchLinks(std::size_t n, std::size_t start, std::size_t goal, Edges&& edges) {
  GraphPath path;
  if (start == goal) {
    path.found = true;
    path.steps = {start, start};
    return path;
  }
  std::vector<double> distance(n, kInfinity);
  std::vector<std::uint32_t> previous(n, kNone);
  std::vector<bool> done(n, false);
  MinHeap heap;
  distance[start] = 0.0;
  heap.push({0.0, static_cast<std::uint32_t>(start)});
  while (!heap.empty()) {
    const std::uint32_t u = heap.top().second;
    heap.pop();
    // The first entry popped for a waypoint is its smallest and equals distance[u]; this drops the
    // rest, just as the comparison in LinkDistances does.
    if (done[u]) continue;
    done[u] = true;
    if (u == goal) break;
    edges(u, [&](std::size_t v, double length) {
      const double dv = distance[u] + length;
      // Keeps the first of two equal ways, as LinkDistances does; accepting ties would leave
      // lengths alike but could change the steps.
      if (dv < distance[v]) {
        distance[v] = dv;
        previous[v] = u;
        heap.push({dv, static_cast<std::uint32_t>(v)});
      }
    });
  }
  if (!done[goal]) return path;
  path.found = true;
  path.length = distance[goal];
  for (std::size_t v = goal; v != start; v = previous[v]) path.steps.push_back(v);
  path.steps.push_back(start);
  std::reverse(path.steps.begin(), path.steps.end());
  return path;
}

// Every link of the live waypoint, measured as a route is.
template <typename Relax>
void LiveLinks(const Waypoint& w, Relax&& relax) {
  for (const auto& link : w.links.items)
    relax(IndexOf(*link->target), Distance(w.position, link->target->position));
}

}  // namespace

GraphPath PlainGraphOptimum(const WaypointGraph& graph, std::size_t start, std::size_t goal) {
  return SearchLinks(graph.items.size(), start, goal, [&](std::uint32_t u, auto&& relax) {
    LiveLinks(*graph.items[u], relax);
  });
}

GraphPath PatchedGraphOptimum(const WaypointGraph& graph, const LinkTable& table,
                              const std::vector<std::uint8_t>& changed, std::size_t start,
                              std::size_t goal) {
  return SearchLinks(graph.items.size(), start, goal, [&](std::uint32_t u, auto&& relax) {
    // The size test comes first because added waypoints have no row in the table. Moving a
    // waypoint also alters the links into it, so the waypoints linking to it must be marked too,
    // or their old lengths are used.
    if (u < table.Size() && !changed[u]) {
      for (std::size_t e = table.first_[u]; e < table.first_[u + 1]; ++e)
        relax(table.targets_[e], table.lengths_[e]);
    } else {
      LiveLinks(*graph.items[u], relax);
    }
  });
}
