#pragma once
// Everything the queries of one scene share, built once and then only read, and the worker
// that answers queries on one thread over it.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "lab/comparison/editor_routes.h"
#include "lab/optima/geometric_optimum.h"
#include "lab/optima/graph_optimum.h"
#include "lab/lab_scene.h"
#include "lab/comparison/route_comparison.h"

class RouteLab {
 public:
  // Builds the link table and the corners' visibility graph (on up to `threads` threads).
  RouteLab(const LabScene& scene, int threads);

  // Finds the visible corners of each waypoint marked in `needed` (on up to `threads` threads).
  void PrepareSightings(const std::vector<bool>& needed, int threads);
  // The sighting of a prepared waypoint.
  const Sighting& SightingOf(std::size_t waypoint) const { return *sightings_[waypoint]; }

  const LabScene& Scene() const { return scene_; }
  const LinkTable& Links() const { return links_; }
  const GeometricOptimum& Geometric() const { return geometric_; }

 private:
  const LabScene& scene_;
  LinkTable links_;
  GeometricOptimum geometric_;
  std::vector<std::unique_ptr<Sighting>> sightings_;
};

class QueryWorker {
 public:
  explicit QueryWorker(const RouteLab& lab);

  // The four routes and their ratios; the goal's and the start's sightings must be prepared.
  // Both optima come from one search per start, kept while the start stays the same.
  RouteComparison Compare(std::size_t start, std::size_t goal);

 private:
  const RouteLab& lab_;
  EditorRouteRunner runner_;
  std::optional<std::size_t> start_;
  std::unique_ptr<LinkDistances> links_;
  CornerDistances corners_;
};

// The four routes and their ratios of one query alone, on one thread: the lab built for it.
RouteComparison CompareQuery(const LabScene& scene, std::size_t start, std::size_t goal);
