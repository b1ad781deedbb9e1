#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/dangling_link.h"
#include "files/file_result.h"
#include "files/file_sink.h"
#include "files/stored_graph.h"
#include "files/waypoint_record.h"
#include "scene/waypoint_graph.h"

// The graph file (its layout is in files/file_layout.h): a waypoint count, then per waypoint
// its id, position (three floats), link count and links (target id, cost).

// What a read of a graph file found besides its records.
struct GraphFileReport {
  std::int64_t fileSize = 0;
  // Of a sound file: the bytes up to the end of its last record. The rest is never read.
  std::int64_t recordBytes = 0;
  // Of a file refused for its links: every such link in file order, up to danglingLimit.
  std::size_t danglingLimit = 1000;
  std::vector<DanglingLink> dangling;
  bool moreDangling = false;
};

// Appends the file's bytes for the graph: its waypoints in order, ids as file ids.
void AppendGraphFile(FileSink& sink, const WaypointGraph& graph);
// Appends the file's bytes for stored content, counts as stored; for a sound file read, exactly
// its bytes up to the end of its last record.
void AppendStoredGraph(FileSink& sink, const StoredGraph& graph);
std::vector<std::uint8_t> GraphFileBytes(const WaypointGraph& graph);
std::vector<std::uint8_t> StoredGraphBytes(const StoredGraph& graph);

// Checks bytes as the graph file called name and fills graph with its content. Counts of 0 or
// below give no waypoints or no links; bytes after the last record are ignored. A file that
// ends before its counts say, or a link to a file id that no record has, is Damaged, and graph
// stays empty. Every count is checked against the size before memory is taken for it.
FileResult ParseStoredGraph(std::span<const std::uint8_t> bytes, const std::string& name,
                            StoredGraph& graph, GraphFileReport* report = nullptr);
FileResult ParseGraphRecords(std::span<const std::uint8_t> bytes, const std::string& name,
                             std::vector<WaypointRecord>& records);

// Reads and checks the regular file at path, as ParseStoredGraph checks bytes, straight from
// the file: memory for the records and a fixed buffer, nothing after the last record read.
// Nothing in the scene changes.
FileResult ReadStoredGraph(const std::string& path, StoredGraph& graph,
                           GraphFileReport* report = nullptr);
FileResult ReadGraphRecords(const std::string& path, std::vector<WaypointRecord>& records);

// Whether every link of records leads to a record, as the file the records make would be
// checked (its offsets): Damaged at the first link that does not, with the rest in report.
FileResult CheckGraphLinks(const std::vector<WaypointRecord>& records, const std::string& name,
                           GraphFileReport* report = nullptr);

// Appends records from ParseGraphRecords or ReadGraphRecords to a graph that holds no waypoints:
// every waypoint and link gets a fresh id from its list's Create, and each link leads to the
// waypoint made for the last record with its target's file id. nextId is not reset.
void ApplyGraphRecords(WaypointGraph& graph, const std::vector<WaypointRecord>& records);

// Replaces the file at path with the graph (see SaveFiles).
FileResult WriteGraphFile(const WaypointGraph& graph, const std::string& path);

// Loads the file at path into a graph that holds no waypoints. A missing or damaged file adds
// nothing.
FileResult ReadGraphFile(WaypointGraph& graph, const std::string& path);
