/*
 * Converts grid scenarios to click queries in pixels, and runs them on one loaded scene that is
 * put back after each. Click adds the start and goal as waypoints and notes which loaded waypoints
 * had their links changed; Restore undoes just those. The two calls must alternate, which clicked_
 * asserts.
 */
#include "lab/grid/scenario_scene.h"

#include <cassert>
#include <cmath>

#include "scene/click_effects.h"

std::vector<ScenarioQuery> ScenarioQueries(const std::vector<Scenario>& scenarios,
                                           std::int32_t cell) {
  std::vector<ScenarioQuery> queries;
  queries.reserve(scenarios.size());
  for (const Scenario& s : scenarios) {
    ScenarioQuery q;
    q.start = CellCentre(s.startX, s.startY, cell);
    q.goal = CellCentre(s.goalX, s.goalY, cell);
    q.bucket = s.bucket;
    q.published = s.optimal * cell;
    // Half a unit of the last printed digit, scaled to pixels: with 2 decimals and a cell of 10 it
    // is 0.5 * 0.01 * 10 = 0.05.
    q.printedMargin = 0.5 * std::pow(10.0, -s.decimals) * cell;
    queries.push_back(q);
  }
  return queries;
}

ScenarioScene::ScenarioScene(const std::vector<WaypointRecord>& waypoints,
                             const std::vector<ObstacleRecord>& obstacles)
    : scene_(waypoints, obstacles), loadedLinks_(scene_.graph) {
  // The link copies are taken before any click, so their targets are loaded waypoints.
  const auto& items = scene_.graph.items;
  saved_.resize(items.size());
  isTouched_.assign(items.size(), 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    saved_[i].nextId = items[i]->links.nextId;
    for (const auto& link : items[i]->links.items) saved_[i].links.push_back(*link);
  }
}

void ScenarioScene::Touch(const Waypoint& added) {
  // Adding a waypoint rebuilt the links of every waypoint it links to, and only those.
  for (const auto& link : added.links.items) {
    const auto i = static_cast<std::size_t>(link->target->id);
    // Ids serve as record indices. An id past the saved ones is the start's new waypoint, which
    // Restore drops whole; the flag keeps each index in touched_ once.
    if (i < saved_.size() && !isTouched_[i]) {
      isTouched_[i] = 1;
      touched_.push_back(i);
    }
  }
}

ScenarioScene::Picked ScenarioScene::Click(const MapClick& start, const MapClick& goal) {
  assert(!clicked_);
  clicked_ = true;
  WaypointGraph& graph = scene_.graph;
  nextId_ = graph.nextId;
  Touch(*PlaceWaypoint(graph, start.x, start.y));
  Touch(*PlaceWaypoint(graph, goal.x, goal.y));
  // Picking waits until both waypoints are placed, so either click may find either of them.
  const auto pick = [&](const MapClick& c) {
    const Waypoint* w = graph.FindNearest({static_cast<float>(c.x), 0.0f, static_cast<float>(c.y)});
    return scene_.IndexOf(*w);
  };
  return {pick(start), pick(goal)};
}

void ScenarioScene::Restore() {
  assert(clicked_);
  clicked_ = false;
  WaypointGraph& graph = scene_.graph;
  // Cuts off the waypoints Click appended. Links to them remain in the touched waypoints until the
  // loop below overwrites them.
  graph.items.resize(saved_.size());
  graph.nextId = nextId_;
  for (const std::size_t i : touched_) {
    LinkList& links = graph.items[i]->links;
    const SavedLinks& saved = saved_[i];
    // The links' allocations are reused; only a count that differs makes or frees some.
    const std::size_t old = links.items.size();
    links.items.resize(saved.links.size());
    // Growing the list leaves empty owners at its end, which need a link before the copy below
    // writes through them.
    for (std::size_t k = old; k < links.items.size(); ++k) links.items[k] = LinkList::Owner(links.Slabs().Make());
    for (std::size_t k = 0; k < saved.links.size(); ++k) *links.items[k] = saved.links[k];
    links.nextId = saved.nextId;
    isTouched_[i] = 0;
  }
  touched_.clear();
}
