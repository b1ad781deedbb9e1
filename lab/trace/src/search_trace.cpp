/*
 * Records a search as a list of events and rebuilds routes from that list without searching again.
 * TraceSearch hands a TraceRecorder to the runner; the recorder turns waypoints into record
 * indices and appends to the trace as the search reports. ReplayTrace then follows the events to
 * the found route, and ReplayShortcuts applies the recorded jumps to it.
 */
#include "lab/trace/search_trace.h"

#include <algorithm>

#include "route/route_search_listener.h"

namespace {

// Holds references only, so the scene and the trace must outlive the run it listens to.
class TraceRecorder final : public RouteSearchListener {
 public:
  TraceRecorder(const LabScene& scene, SearchTrace& trace) : scene_(scene), trace_(trace) {}

  void Look(const Waypoint& from, std::size_t link, const Waypoint& to, double d) override {
    Add(TraceEvent::Kind::look, Index(from), Index(to), link, d);
  }
  void Forward(const Waypoint& from, std::size_t link, const Waypoint& to, double d) override {
    Add(TraceEvent::Kind::forward, Index(from), Index(to), link, d);
  }
  void Back(const Waypoint& from, const Waypoint* to) override {
    Add(TraceEvent::Kind::back, Index(from), to ? std::optional(Index(*to)) : std::nullopt);
  }
  void Goal(const Waypoint&) override {
    Add(TraceEvent::Kind::goal, trace_.start, trace_.goal);
  }
  void GiveUp() override { Add(TraceEvent::Kind::giveUp, trace_.start, trace_.goal); }
  void Shortcut(std::size_t from, std::size_t to) override {
    trace_.shortcuts.push_back({from, to});
  }

 private:
  std::size_t Index(const Waypoint& w) const { return scene_.IndexOf(w); }
  void Add(TraceEvent::Kind kind, std::size_t from, std::optional<std::size_t> to,
           std::size_t link = 0, double distance = 0.0) {
    trace_.events.push_back({kind, from, to, link, distance});
  }

  const LabScene& scene_;
  SearchTrace& trace_;
};

}  // namespace

const char* TraceKindName(TraceEvent::Kind kind) {
  switch (kind) {
    case TraceEvent::Kind::look:
      return "look";
    case TraceEvent::Kind::forward:
      return "forward";
    case TraceEvent::Kind::back:
      return "back";
    case TraceEvent::Kind::goal:
      return "goal";
    case TraceEvent::Kind::giveUp:
      return "give-up";
  }
  return "?";
}

std::size_t SearchTrace::Count(TraceEvent::Kind kind) const {
  return static_cast<std::size_t>(std::count_if(
      events.begin(), events.end(), [kind](const TraceEvent& e) { return e.kind == kind; }));
}

SearchTrace TraceSearch(const LabScene& scene, std::size_t start, std::size_t goal) {
  SearchTrace trace;
  // Both ends must be set before the run, because the recorder copies them from the trace into its
  // goal and give-up events.
  trace.start = start;
  trace.goal = goal;
  TraceRecorder recorder(scene, trace);
  EditorRouteRunner runner(scene.graph, scene.obstacles);
  trace.routes = runner.Run(start, goal, &recorder);
  return trace;
}

std::optional<std::vector<std::size_t>> ReplayTrace(std::size_t start, std::size_t goal,
                                                    std::span<const TraceEvent> events) {
  // The route works as a stack: from start 3, forward to 7, back, forward to 5 and goal give 3, 5.
  std::vector<std::size_t> route = {start};
  for (const TraceEvent& e : events) {
    switch (e.kind) {
      case TraceEvent::Kind::look:
        break;
      case TraceEvent::Kind::forward:
        route.push_back(*e.to);
        break;
      case TraceEvent::Kind::back:
        if (!route.empty()) route.pop_back();
        break;
      case TraceEvent::Kind::goal:
        if (start == goal) route.push_back(goal);
        return route;
      case TraceEvent::Kind::giveUp:
        return std::nullopt;
    }
  }
  // Events that stop before a goal or a give-up, such as the first part of a trace, give the route
  // as it stands at that point.
  return route;
}

// Copies the stretches between jumps, both ends of each jump included. Route 10, 11, 12, 13, 14
// with jumps 0 to 2 and 2 to 4 keeps 10, then 12, then 14. The jumps must be in route order and
// must not overlap, or a stretch would end before it begins.
std::vector<std::size_t> ReplayShortcuts(std::span<const std::size_t> route,
                                         std::span<const TraceShortcut> shortcuts) {
  std::vector<std::size_t> kept;
  std::size_t next = 0;
  for (const TraceShortcut& s : shortcuts) {
    kept.insert(kept.end(), route.begin() + static_cast<std::ptrdiff_t>(next),
                route.begin() + static_cast<std::ptrdiff_t>(s.from) + 1);
    next = s.to;
  }
  if (next < route.size())
    kept.insert(kept.end(), route.begin() + static_cast<std::ptrdiff_t>(next), route.end());
  return kept;
}

// Both ends of the jump stay in the route: a jump from 1 to 4 drops positions 2 and 3, and one to
// the very next step drops nothing. It needs from below to, and to within the route.
std::vector<std::size_t> DroppedSteps(std::span<const std::size_t> route,
                                      const TraceShortcut& shortcut) {
  return {route.begin() + static_cast<std::ptrdiff_t>(shortcut.from) + 1,
          route.begin() + static_cast<std::ptrdiff_t>(shortcut.to)};
}
