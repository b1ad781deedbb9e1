#pragma once
// A trace of the editor's search between two waypoints of a lab scene: every event that its own
// RouteSearch reports, in order, with waypoints as record indices, then the jumps of the
// shortening. Replaying the events gives the route the search returned.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "lab/comparison/editor_routes.h"
#include "lab/lab_scene.h"

struct TraceEvent {
  enum class Kind { look, forward, back, goal, giveUp };
  Kind kind = Kind::look;
  // look, forward: the link's waypoint and its target. back: the step left and the step the
  // search stands on again (none when the start itself is left and the route is empty). goal,
  // give-up: the query's start and goal.
  std::size_t from = 0;
  std::optional<std::size_t> to;
  // look, forward: the link's place in from's links, and its target's distance from the goal
  // as the search compares it.
  std::size_t link = 0;
  double distance = 0.0;
};

// "look", "forward", "back", "goal", "give-up".
const char* TraceKindName(TraceEvent::Kind kind);

// A jump of the shortening: from the step at position `from` of the route as the search found
// it to the step at `to`, dropping the steps between.
struct TraceShortcut {
  std::size_t from = 0;
  std::size_t to = 0;
};

struct SearchTrace {
  std::size_t start = 0;
  std::size_t goal = 0;
  std::vector<TraceEvent> events;
  std::vector<TraceShortcut> shortcuts;
  // The routes and the search's figures, as the lab reads them from the search.
  EditorRoutes routes;

  std::size_t Count(TraceEvent::Kind kind) const;
};

// Runs the editor's search and shortening from start to goal (record indices) with a listener.
SearchTrace TraceSearch(const LabScene& scene, std::size_t start, std::size_t goal);

// The route the events describe: the start, one step more for each forward step, one less for
// each back-up, and two steps on the start when the goal is the start; none when they end by
// giving up.
std::optional<std::vector<std::size_t>> ReplayTrace(std::size_t start, std::size_t goal,
                                                    std::span<const TraceEvent> events);

// The route with the steps each jump drops taken out.
std::vector<std::size_t> ReplayShortcuts(std::span<const std::size_t> route,
                                         std::span<const TraceShortcut> shortcuts);

// The steps of route that the jump drops, in order.
std::vector<std::size_t> DroppedSteps(std::span<const std::size_t> route,
                                      const TraceShortcut& shortcut);
