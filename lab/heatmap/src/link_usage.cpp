/*
 * Counts the search's forward steps per link over many queries, by passing a listener to each run.
 * The counts of all waypoints lie in one flat array, with an offset per waypoint.
 */
#include "lab/heatmap/link_usage.h"

#include <algorithm>

#include "route/route_search_listener.h"

namespace {

class ForwardCounter final : public RouteSearchListener {
 public:
  ForwardCounter(const LabScene& scene, const std::vector<std::size_t>& first,
                 std::vector<std::uint64_t>& taken)
      : scene_(scene), first_(first), taken_(taken) {}

  void Look(const Waypoint&, std::size_t, const Waypoint&, double) override {}
  void Forward(const Waypoint& from, std::size_t link, const Waypoint&, double) override {
    ++taken_[first_[scene_.IndexOf(from)] + link];
  }
  void Back(const Waypoint&, const Waypoint*) override {}
  void Goal(const Waypoint&) override {}
  void GiveUp() override {}
  void Shortcut(std::size_t, std::size_t) override {}

 private:
  const LabScene& scene_;
  const std::vector<std::size_t>& first_;
  std::vector<std::uint64_t>& taken_;
};

}  // namespace

LinkUsage::LinkUsage(const LabScene& scene)
    : scene_(scene), runner_(scene.graph, scene.obstacles) {
  // Running totals: waypoints with 2, 0 and 3 links give 0, 2, 2, 5, the last being the size of
  // taken_. They are computed once, so the scene's links must not change afterwards.
  first_.push_back(0);
  for (const auto& w : scene.graph.items) first_.push_back(first_.back() + w->links.items.size());
  taken_.assign(first_.back(), 0);
}

EditorRoutes LinkUsage::Add(std::size_t start, std::size_t goal) {
  ForwardCounter counter(scene_, first_, taken_);
  // A query counts even if no route is found.
  ++queries_;
  return runner_.Run(start, goal, &counter);
}

std::uint64_t LinkUsage::Most() const {
  return taken_.empty() ? 0 : *std::max_element(taken_.begin(), taken_.end());
}
