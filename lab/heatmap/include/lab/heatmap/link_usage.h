#pragma once
// How often the editor's search takes each link across many queries: its forward steps over
// the link, counted through the search's listener (a step later backed out of counts too, as
// the visited set's taken entries do).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lab/comparison/editor_routes.h"
#include "lab/lab_scene.h"

class LinkUsage {
 public:
  explicit LinkUsage(const LabScene& scene);

  // Runs the editor's search and shortening from start to goal (record indices), counting
  // the search's forward steps; the routes and figures as EditorRouteRunner gives them.
  EditorRoutes Add(std::size_t start, std::size_t goal);

  // How often link `link` of waypoint record `waypoint` was taken.
  std::uint64_t Taken(std::size_t waypoint, std::size_t link) const {
    return taken_[first_[waypoint] + link];
  }
  std::uint64_t Queries() const { return queries_; }
  // The largest count of any link (0 before any query).
  std::uint64_t Most() const;

 private:
  const LabScene& scene_;
  EditorRouteRunner runner_;
  std::vector<std::size_t> first_;  // waypoint i's links are taken_[first_[i] ...]
  std::vector<std::uint64_t> taken_;
  std::uint64_t queries_ = 0;
};
