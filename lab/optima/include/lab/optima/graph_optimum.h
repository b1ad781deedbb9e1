#pragma once
// The graph optimum: the shortest route over the links that exist, each step measured as every
// route is (Distance between the two positions, summed from the start in double), whatever
// cost the link stores.
//
// LinkDistances runs one search per start and answers every goal from it; PlainGraphOptimum
// searches for one goal from scratch and is its reference: both give the same lengths bit for
// bit.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/waypoint_graph.h"

struct GraphPath {
  bool found = false;
  // Record indices of the waypoints, start first; start = goal gives two steps on it, as the
  // editor's search does.
  std::vector<std::size_t> steps;
  double length = 0.0;
};

// The graph's links as indices into its waypoints, with each step's length, made once.
class LinkTable {
 public:
  // The graph's waypoints must be numbered 0, 1, 2, ... in list order (a freshly loaded graph).
  explicit LinkTable(const WaypointGraph& graph);

  std::size_t Size() const { return first_.size() - 1; }
  std::size_t LinkCount() const { return targets_.size(); }

 private:
  friend class LinkDistances;
  friend GraphPath PatchedGraphOptimum(const WaypointGraph&, const LinkTable&,
                                       const std::vector<std::uint8_t>&, std::size_t,
                                       std::size_t);
  std::vector<std::size_t> first_;
  std::vector<std::uint32_t> targets_;
  std::vector<double> lengths_;
};

class LinkDistances {
 public:
  LinkDistances(const LinkTable& table, std::size_t start);

  GraphPath PathTo(std::size_t goal) const;

 private:
  std::size_t start_;
  std::vector<double> distance_;
  std::vector<std::uint32_t> previous_;
};

GraphPath PlainGraphOptimum(const WaypointGraph& graph, std::size_t start, std::size_t goal);

// PlainGraphOptimum on a graph whose links differ from the table's only at the waypoints marked
// in changed (and at waypoints past the table's, added since): the others' links are read from
// the table, with their lengths worked out once. The same search step for step, so the same
// path bit for bit.
GraphPath PatchedGraphOptimum(const WaypointGraph& graph, const LinkTable& table,
                              const std::vector<std::uint8_t>& changed, std::size_t start,
                              std::size_t goal);
