#pragma once
// Scenario queries on an imported map, each clicked as a user would click it: a click in point
// mode at the centre of the start cell and one at the centre of the goal cell (each adds a
// waypoint and relinks, as the editor's click does), then a pick of each in start/goal mode (the
// waypoint nearest to the click, FindNearest, so an earlier waypoint standing at the very same
// point is picked instead of the added one). Then the scene is put back exactly as it was, so
// every query sees the same scene whatever the order and the thread count.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/obstacle_record.h"
#include "files/waypoint_record.h"
#include "lab/grid/map_scene.h"
#include "lab/grid/scenario.h"
#include "lab/lab_scene.h"
#include "lab/optima/graph_optimum.h"
#include "scene/link.h"

struct ScenarioQuery {
  MapClick start;  // the start cell's centre
  MapClick goal;
  std::int64_t bucket = 0;
  // The published optimum, scaled by the cell size, and how far the figures' rounding may put
  // it from the true value: half a unit of the file's last printed digit, scaled.
  double published = 0.0;
  double printedMargin = 0.0;
};

std::vector<ScenarioQuery> ScenarioQueries(const std::vector<Scenario>& scenarios,
                                           std::int32_t cell);

// A scene of one's own, loaded as the editor loads one, on which queries are clicked and put
// back. Putting back restores what the clicks changed: the added waypoints go, the links of
// every waypoint an added one saw come back as they were (ids, targets, costs and the list's
// id counter), and so does the graph's id counter. The graph's sight memos are left as the
// clicks left them: a memo is only reused after checking it against the live scene, so it
// changes how fast links are found, never which.
class ScenarioScene {
 public:
  ScenarioScene(const std::vector<WaypointRecord>& waypoints,
                const std::vector<ObstacleRecord>& obstacles);

  const LabScene& Scene() const { return scene_; }

  // The waypoints picked as start and goal, as indices into the graph's list (the added ones
  // follow the loaded ones).
  struct Picked {
    std::size_t start = 0;
    std::size_t goal = 0;
  };
  // The two clicks in point mode and the two picks; the scene must be as loaded or restored.
  Picked Click(const MapClick& start, const MapClick& goal);
  // Puts the scene back as it was before Click.
  void Restore();

  // The loaded scene's links, and which of its waypoints have other links since Click (those an
  // added waypoint saw), for PatchedGraphOptimum.
  const LinkTable& LoadedLinks() const { return loadedLinks_; }
  const std::vector<std::uint8_t>& Changed() const { return isTouched_; }

 private:
  void Touch(const Waypoint& added);

  LabScene scene_;
  LinkTable loadedLinks_;
  struct SavedLinks {
    std::int32_t nextId = 0;
    std::vector<Link> links;
  };
  std::vector<SavedLinks> saved_;  // of every loaded waypoint
  std::vector<std::size_t> touched_;
  std::vector<std::uint8_t> isTouched_;
  std::int32_t nextId_ = 0;
  bool clicked_ = false;
};
