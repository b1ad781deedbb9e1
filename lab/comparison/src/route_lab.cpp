/*
 * Builds what all queries on a scene share, then answers them one at a time per worker. The order
 * is fixed: construct the lab, prepare the sightings of every start and goal to be asked for, then
 * call Compare, which dereferences those sightings unchecked. The lab keeps a reference to the
 * scene, and a worker one to the lab, so each must outlive its user.
 */
#include "lab/comparison/route_lab.h"

#include <algorithm>
#include <atomic>
#include <thread>

RouteLab::RouteLab(const LabScene& scene, int threads)
    : scene_(scene),
      links_(scene.graph),
      geometric_(scene.obstacles, threads),
      sightings_(scene.Size()) {}

void RouteLab::PrepareSightings(const std::vector<bool>& needed, int threads) {
  std::vector<std::size_t> todo;
  for (std::size_t i = 0; i < needed.size() && i < sightings_.size(); ++i) {
    // A waypoint that already has a sighting is passed over, so repeated calls add only the new
    // ones.
    if (needed[i] && !sightings_[i]) todo.push_back(i);
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // fetch_add hands each k to one thread, and each thread writes only its own elements of a
    // vector that is not resized, so no lock is needed.
    for (std::size_t k; (k = next.fetch_add(1)) < todo.size();) {
      const std::size_t i = todo[k];
      sightings_[i] = std::make_unique<Sighting>(
          geometric_.Sight(scene_.At(i)->position));
    }
  };
  const int count = std::clamp(threads, 1, 64);
  if (count == 1 || todo.size() < 8) {
    work();
    return;
  }
  std::vector<std::thread> pool;
  for (int t = 0; t < count; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
}

QueryWorker::QueryWorker(const RouteLab& lab)
    : lab_(lab), runner_(lab.Scene().graph, lab.Scene().obstacles) {}

RouteComparison QueryWorker::Compare(std::size_t start, std::size_t goal) {
  // Both searches depend on the start alone, so queries grouped by start avoid repeating them.
  // start_ is empty at first, which makes the first call build them.
  if (start_ != start) {
    start_ = start;
    links_ = std::make_unique<LinkDistances>(lab_.Links(), start);
    corners_ = lab_.Geometric().FromStart(lab_.SightingOf(start));
  }
  RouteComparison c;
  c.start = start;
  c.goal = goal;
  c.editor = runner_.Run(start, goal);
  c.graph = links_->PathTo(goal);
  EditorRoute graphRoute;
  graphRoute.steps = c.graph.steps;
  runner_.Flag(graphRoute);
  c.graphCrossesObstacle = std::move(graphRoute.crossesObstacle);
  c.geometric = lab_.Geometric().Path(lab_.SightingOf(start), corners_, lab_.SightingOf(goal));
  ComputeRatios(c);
  return c;
}

RouteComparison CompareQuery(const LabScene& scene, std::size_t start, std::size_t goal) {
  RouteLab lab(scene, 1);
  std::vector<bool> needed(scene.Size(), false);
  needed[start] = needed[goal] = true;
  lab.PrepareSightings(needed, 1);
  QueryWorker worker(lab);
  return worker.Compare(start, goal);
}
