#pragma once
// route: the editor's search between two waypoints of a graph file, with its numbers and time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/waypoint_record.h"
#include "tools/tool_streams.h"

// One route search over a loaded graph, possibly repeated.
struct RouteRun {
  bool found = false;
  // The route's steps as indices of the records their waypoints were made for, start first.
  std::vector<std::size_t> steps;
  // The sum of Distance over consecutive steps.
  double length = 0.0;
  // Entries of the visited set, and how many of them are true (taken).
  std::size_t visited = 0;
  std::size_t taken = 0;
  // Microseconds of search plus shortening, one per run.
  std::vector<double> timesUs;
};

// Loads records into a fresh scene as the editor loads a graph file, makes the waypoints made for
// records from and to the start and the goal, and runs FindRoute and, when shorten is set,
// ShortenRoute, runs times (at least once); the route and sets are those of the last run.
RouteRun SearchRoute(const std::vector<WaypointRecord>& records, std::size_t from, std::size_t to,
                     bool shorten, int runs);

struct RouteOptions {
  std::string graphPath;
  std::int32_t from = 0;  // file ids
  std::int32_t to = 0;
  bool shorten = true;
  int repeat = 1;
  bool json = false;
};

int RunRoute(const RouteOptions& options, ToolStreams streams);
