/*
 * Searches a route between two waypoints of a graph file, times the search and prints the route.
 * File ids are turned into record indices first; SearchRoute works on indices alone and returns
 * them as steps, which RunRoute maps back to file ids and positions through the same records. The
 * records must therefore keep their order between the two.
 */
#include "tools/route_command.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <nlohmann/json.hpp>

#include "files/graph_file.h"
#include "lab/record_of_file_id.h"
#include "lab/comparison/route_length.h"
#include "route/route_search.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"
#include "tools/json_output.h"
#include "lab/number_text.h"
#include "tools/scene_input.h"
#include "command_line.h"
#include "option_kinds.h"

namespace {

struct TimeSummary {
  double median = 0.0;
  double min = 0.0;
  double max = 0.0;
};

// Needs at least one time, which SearchRoute provides. The vector is taken by value, so sorting
// leaves the caller's order alone. For 4, 1, 3, 2 the sorted middle pair is 2 and 3 and the median
// 2.5; for three times it is times[1].
TimeSummary Summarize(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
  return {median, times.front(), times.back()};
}

std::string PositionText(const Vec3& p) {
  return "(" + NumberText(p.x) + ", " + NumberText(p.y) + ", " + NumberText(p.z) + ")";
}

}  // namespace

// Both indices must lie within records. The times cover the search, and the shortening when asked
// for, but not building the graph.
RouteRun SearchRoute(const std::vector<WaypointRecord>& records, std::size_t from, std::size_t to,
                     bool shorten, int runs) {
  assert(from < records.size() && to < records.size());
  // A scene of its own, so nothing of the editor's static scene is touched. The search reads
  // only the graph; the obstacles are there because a graph is built over a set.
  ObstacleSet obstacles;
  // Declared after the obstacles it is built over, so it is destroyed before them.
  WaypointGraph graph{obstacles};
  RouteSearch search;
  ApplyGraphRecords(graph, records);
  // A fresh graph numbers its waypoints from 0 in record order.
  search.start = graph.items[from].get();
  search.goal = graph.items[to].get();

  RouteRun run;
  // A count of zero or less still searches once, so timesUs is never empty. Whatever is read after
  // the loop is what the last round left behind.
  for (int i = 0; i < std::max(runs, 1); ++i) {
    // A steady clock never goes backwards, so a change of the system time cannot distort a
    // measurement.
    const auto t0 = std::chrono::steady_clock::now();
    run.found = search.FindRoute();
    if (shorten) search.ShortenRoute();
    const auto t1 = std::chrono::steady_clock::now();
    run.timesUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }

  std::vector<const Waypoint*> steps;
  for (const auto& step : search.routeList.items) {
    // In this fresh graph a waypoint's id equals its record's index, which is what lets RunRoute
    // look steps up in records.
    run.steps.push_back(static_cast<std::size_t>(step->waypoint->id));
    steps.push_back(step->waypoint);
  }
  run.length = RouteLength(steps);
  run.visited = search.visited.size();
  // Each visited entry carries a flag as its second part; taken counts those with the flag set, so
  // it is at most visited.
  run.taken =
      static_cast<std::size_t>(std::count_if(search.visited.begin(), search.visited.end(),
                                             [](const auto& entry) { return entry.second; }));
  return run;
}

int RunRoute(const RouteOptions& options, ToolStreams streams) {
  std::vector<WaypointRecord> records;
  const FileResult read = ReadGraphRecords(options.graphPath, records);
  if (read.status != FileStatus::Ok) {
    ReportError(streams.err, read.message);
    return kExitFailure;
  }
  const auto from = RecordOfFileId(records, options.from);
  const auto to = RecordOfFileId(records, options.to);
  bool known = true;
  // Both ends are looked up before giving up, so one run reports both unknown ids.
  for (const auto& [index, id] : {std::pair{from, options.from}, std::pair{to, options.to}}) {
    if (index) continue;
    ReportError(streams.err,
                options.graphPath + " has no waypoint with file id " + std::to_string(id));
    known = false;
  }
  if (!known) return kExitFailure;

  // Past the check above both optionals hold an index, so they can be dereferenced.
  const RouteRun run = SearchRoute(records, *from, *to, options.shorten, options.repeat);
  const TimeSummary time = Summarize(run.timesUs);

  if (options.json) {
    JsonOutput result = JsonOutput::object();
    result["found"] = run.found;
    // Steps and positions are parallel arrays: entry i of each describes the same waypoint.
    JsonOutput steps = JsonOutput::array();
    JsonOutput positions = JsonOutput::array();
    for (std::size_t index : run.steps) {
      const WaypointRecord& r = records[index];
      steps.push_back(r.fileId);
      positions.push_back(JsonPosition(r.position));
    }
    result["steps"] = steps;
    result["positions"] = positions;
    result["length"] = run.length;
    result["visited"] = run.visited;
    result["taken"] = run.taken;
    result["time_us"] = {{"median", time.median},
                         {"min", time.min},
                         {"max", time.max},
                         {"runs", run.timesUs.size()}};
    WriteJson(streams.out, result);
  } else {
    std::ostream& out = streams.out;
    out << "route from " << options.from << " to " << options.to << ": "
        << (run.found ? "found" : "none") << ", " << Counted(run.steps.size(), "step")
        << (options.shorten ? "" : ", not shortened") << '\n';
    for (std::size_t index : run.steps) {
      const WaypointRecord& r = records[index];
      out << "  " << r.fileId << ' ' << PositionText(r.position) << '\n';
    }
    out << "length: " << NumberText(run.length) << '\n';
    out << "visited: " << run.visited << (run.visited == 1 ? " entry, " : " entries, ") << run.taken
        << " taken\n";
    // With one run the median, minimum and maximum are the same number, so it is printed once.
    if (run.timesUs.size() == 1) {
      out << "time: " << NumberText(time.median) << " us\n";
    } else {
      out << "time: median " << NumberText(time.median) << " us, min " << NumberText(time.min)
          << " us, max " << NumberText(time.max) << " us over " << run.timesUs.size() << " runs\n";
    }
  }
  // A route that was not found is a result, not a failure: it does not change the exit code.
  return FinishOutput(streams);
}

// The parser stores into the shared options after this function returns, and the action's copy of
// the pointer keeps them alive until then.
void AddRouteCommand(CommandLine& commands) {
  auto options = std::make_shared<RouteOptions>();
  CLI::App& route =
      commands.AddCommand("route", "Search a route between two waypoints of a graph file",
                          [options, streams = commands.Streams()] {
                            return RunRoute(*options, streams);
                          });
  AddFileOption(route, "--graph", options->graphPath, "The graph file")->required();
  AddQueryEndpointOptions(route, options->from, options->to);
  AddNoShortenFlag(route, options->shorten, "Keep the route as the search found it");
  AddWholeNumberOption(route, "--repeat", options->repeat, 1, 1000000,
                       "Run the search N times and give the median time");
  AddJsonFlag(route, options->json);
}
