/*
 * Runs one search, comparison or trace on a scene and turns the result into nested Python dicts
 * and lists. The three query functions take the same course: Endpoints turns two file ids into
 * record indices or throws, the C++ work runs in a block with the GIL released and leaves its
 * result in locals declared above it, and the dict is built once the GIL is held again. Waypoints
 * are record indices until FileIds or FileId translates them for the dict. Number and Length
 * decide where None stands in for a number.
 */
#include "scene_queries.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lab/comparison/route_lab.h"
#include "lab/comparison/route_length.h"
#include "lab/trace/search_trace.h"
#include "route/route_search.h"

namespace {

// A double as the tool's JSON has it: null when not finite.
py::object Number(double value) {
  // JSON has no NaN or infinity, so both become None, while 2.5 stays 2.5.
  if (!std::isfinite(value)) return py::none();
  return py::float_(value);
}

// [a, b, ...]: JSON's arrays are Python's lists.
py::list List(std::initializer_list<py::object> items) {
  py::list list;
  for (const py::object& item : items) list.append(item);
  return list;
}

// Translates record indices to file ids, keeping order and repeats; an empty route gives an empty
// list.
py::list FileIds(const LabScene& scene, std::span<const std::size_t> steps) {
  py::list ids;
  for (std::size_t s : steps) ids.append(scene.FileId(s));
  return ids;
}

// Unlike FileIds, passes the numbers on untranslated, so its values must not be read as file ids.
py::list Indices(const std::vector<std::size_t>& steps) {
  py::list list;
  for (std::size_t s : steps) list.append(s);
  return list;
}

// Without a route the length is None whatever number the result holds; with one, Number still
// turns a non-finite length into None.
py::object Length(bool found, double length) { return found ? Number(length) : py::none(); }

py::dict EditorRouteDict(const LabScene& scene, const EditorRoute& r) {
  py::dict d;
  d["found"] = r.found;
  d["steps"] = FileIds(scene, r.steps);
  d["length"] = Length(r.found, r.length);
  d["crosses_obstacle"] = Indices(r.crossesObstacle);
  d["reversed_jump"] = Indices(r.reversedJump);
  return d;
}

// Both ends as records, each checked; throws with the tool's message for the first unknown one
// (the tool names each; one is enough for an exception).
std::pair<std::size_t, std::size_t> Endpoints(const SceneSnapshot& snapshot, std::int32_t from,
                                              std::int32_t to) {
  // Checked before to, so when both ids are unknown the exception is about from.
  const std::size_t start = snapshot.RecordOrThrow(from);
  return {start, snapshot.RecordOrThrow(to)};
}

}  // namespace

py::dict RouteDict(const SceneSnapshot& snapshot, std::int32_t from, std::int32_t to,
                   bool shorten) {
  const auto [start, goal] = Endpoints(snapshot, from, to);
  const LabScene& scene = snapshot.scene;
  bool found = false;
  std::vector<std::size_t> steps;
  double length = 0.0, micros = 0.0;
  std::size_t visited = 0, taken = 0;
  {
    // Until this block ends no Python object may be touched, so the results go into the plain C++
    // locals above. The destructor takes the GIL back, also when the search throws.
    py::gil_scoped_release release;
    // The search reads only the graph, as route's does: a search of its own over the scene.
    RouteSearch search;
    search.start = scene.At(start);
    search.goal = scene.At(goal);
    // The clock covers the search and, when asked for, the shortening, but not the copying of the
    // steps below. As the search object is new on each call, the memory its first search sets up
    // is part of the time.
    const auto t0 = std::chrono::steady_clock::now();
    found = search.FindRoute();
    if (shorten) search.ShortenRoute();
    micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                 .count();
    std::vector<const Waypoint*> waypoints;
    // The steps belong to search and are destroyed with it at the end of the block, so their
    // record indices are copied out here. After a failed search the list is empty and so is steps.
    for (const auto& step : search.routeList.items) {
      steps.push_back(scene.IndexOf(*step->waypoint));
      waypoints.push_back(step->waypoint);
    }
    // Measured on the list as it stands now, so with shorten set it is the length of the shortened
    // route.
    length = RouteLength(waypoints);
    visited = search.visited.size();
    // The flag of an entry is true for a link that was taken or shares its key with a taken one.
    // Entries flagged false, true, true give visited 3 and taken 2.
    taken = static_cast<std::size_t>(std::count_if(search.visited.begin(), search.visited.end(),
                                                   [](const auto& e) { return e.second; }));
  }
  py::dict d;
  d["found"] = found;
  d["steps"] = FileIds(scene, steps);
  py::list positions;
  for (std::size_t s : steps) {
    // Uses the scene's record index on the snapshot's own waypoints, so the two must stay in the
    // same order.
    const Vec3& p = snapshot.waypoints[s].position;
    positions.append(List({Number(p.x), Number(p.y), Number(p.z)}));
  }
  d["positions"] = positions;
  d["length"] = Number(length);
  d["visited"] = visited;
  d["taken"] = taken;
  // There is a single run, so the three figures are the same number: a search of 12.5 microseconds
  // gives 12.5 for each.
  py::dict time;
  time["median"] = micros;
  time["min"] = micros;
  time["max"] = micros;
  time["runs"] = 1;
  d["time_us"] = time;
  return d;
}

py::dict CompareDict(const SceneSnapshot& snapshot, std::int32_t from, std::int32_t to) {
  const auto [start, goal] = Endpoints(snapshot, from, to);
  const LabScene& scene = snapshot.scene;
  // Empty until the block below fills it, which lets the result outlive the block. ExplainRatios
  // reads it, so the comparison has to come first.
  std::optional<RouteComparison> compared;
  std::vector<std::string> below;
  {
    py::gil_scoped_release release;
    compared = CompareQuery(scene, start, goal);
    below = ExplainRatios(*compared);
  }
  const RouteComparison& c = *compared;
  py::dict d;
  d["from"] = from;
  d["to"] = to;
  d["greedy"] = EditorRouteDict(scene, c.editor.greedy);
  d["shortened"] = EditorRouteDict(scene, c.editor.shortened);
  py::dict graph;
  graph["found"] = c.graph.found;
  graph["steps"] = FileIds(scene, c.graph.steps);
  graph["length"] = Length(c.graph.found, c.graph.length);
  graph["crosses_obstacle"] = Indices(c.graphCrossesObstacle);
  d["graph_optimum"] = graph;
  py::dict geometric;
  py::list points;
  // Points of the plane have two numbers, x and z, where the positions of RouteDict have three.
  for (const PlanePoint& p : c.geometric.points) points.append(List({Number(p.x), Number(p.z)}));
  geometric["found"] = c.geometric.found;
  geometric["points"] = points;
  geometric["length"] = Length(c.geometric.found, c.geometric.length);
  // Both branches are wrapped as py::object because the conditional operator needs one common
  // type. The reason is given just when there is no route.
  geometric["reason"] = c.geometric.found ? py::object(py::none()) : py::object(py::str(c.geometric.reason));
  d["geometric_optimum"] = geometric;
  py::dict ratios, missing;
  for (RatioKind kind : kRatioKinds) {
    const Ratio& r = c.Of(kind);
    // Each kind gets a key in ratios, None when it has no value; missing_ratios has a key just for
    // the kinds without one. A value that is present but not finite is None here and has no entry
    // there.
    ratios[RatioName(kind)] = r.value ? Number(*r.value) : py::object(py::none());
    if (!r.value) missing[RatioName(kind)] = r.missing;
  }
  d["ratios"] = ratios;
  d["missing_ratios"] = missing;
  py::list reasons;
  for (const std::string& line : below) reasons.append(line);
  d["below_one"] = reasons;
  d["visited"] = c.editor.visited;
  d["taken"] = c.editor.taken;
  d["backups"] = c.editor.backups;
  d["time_us"] = c.editor.microseconds;
  return d;
}

py::dict TraceDict(const SceneSnapshot& snapshot, std::int32_t from, std::int32_t to) {
  const auto [start, goal] = Endpoints(snapshot, from, to);
  const LabScene& scene = snapshot.scene;
  std::optional<SearchTrace> traced;
  {
    py::gil_scoped_release release;
    traced = TraceSearch(scene, start, goal);
  }
  const SearchTrace& trace = *traced;
  const EditorRoutes& r = trace.routes;
  py::dict d;
  d["from"] = from;
  d["to"] = to;
  d["found"] = r.greedy.found;
  py::list events;
  for (const TraceEvent& e : trace.events) {
    py::dict event;
    event["kind"] = TraceKindName(e.kind);
    event["from"] = scene.FileId(e.from);
    // Only look and forward events carry the link and distance keys, so a reader must test for
    // them on other kinds. The flag is used twice to insert the keys in the order from, link, to,
    // distance, which a dict keeps.
    const bool overLink = e.kind == TraceEvent::Kind::look || e.kind == TraceEvent::Kind::forward;
    if (overLink) event["link"] = e.link;
    event["to"] = e.to ? py::object(py::int_(scene.FileId(*e.to))) : py::object(py::none());
    if (overLink) event["distance"] = Number(e.distance);
    events.append(event);
  }
  d["events"] = events;
  d["route"] = FileIds(scene, r.greedy.steps);
  py::list shortening;
  for (const TraceShortcut& s : trace.shortcuts) {
    py::dict jump;
    jump["from_step"] = s.from;
    jump["to_step"] = s.to;
    // The jump's two ends go out as step positions, while the dropped waypoints go out as file
    // ids. They are looked up in the greedy route, not the shortened one.
    jump["dropped"] = FileIds(scene, DroppedSteps(r.greedy.steps, s));
    shortening.append(jump);
  }
  d["shortening"] = shortening;
  d["shortened"] = FileIds(scene, r.shortened.steps);
  // Forward and backups are counted from the events listed above, while visited and taken come
  // from the search's own result.
  d["forward"] = trace.Count(TraceEvent::Kind::forward);
  d["backups"] = trace.Count(TraceEvent::Kind::back);
  d["visited"] = r.visited;
  d["taken"] = r.taken;
  return d;
}
