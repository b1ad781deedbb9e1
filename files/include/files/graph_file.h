#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/waypoint_record.h"
#include "scene/waypoint_graph.h"

// The graph file: a waypoint count, then per waypoint its id, position (three floats), link
// count and links (target id, cost). Integers are 32-bit little-endian; floats their raw bits.

// The file's bytes for the graph.
std::vector<std::uint8_t> GraphFileBytes(const WaypointGraph& graph);

// Checks bytes as the graph file called name and fills records with its waypoints. Counts of 0
// or below give no waypoints or no links; bytes after the last record are ignored. A file that
// ends before its counts say, or a link to a file id that no record has, is Damaged, and records
// stays empty.
FileResult ParseGraphRecords(std::span<const std::uint8_t> bytes, const std::string& name,
                             std::vector<WaypointRecord>& records);

// Reads and checks the file at path into records; nothing in the scene changes.
FileResult ReadGraphRecords(const std::string& path, std::vector<WaypointRecord>& records);

// Appends records from ParseGraphRecords or ReadGraphRecords to a graph that holds no waypoints:
// every waypoint and link gets a fresh id from its list's Create, and each link leads to the
// waypoint made for the last record with its target's file id. nextId is not reset.
void ApplyGraphRecords(WaypointGraph& graph, const std::vector<WaypointRecord>& records);

// Replaces the file at path with the graph (see ReplaceFile).
FileResult WriteGraphFile(const WaypointGraph& graph, const std::string& path);

// Loads the file at path into a graph that holds no waypoints. A missing or damaged file adds
// nothing.
FileResult ReadGraphFile(WaypointGraph& graph, const std::string& path);
