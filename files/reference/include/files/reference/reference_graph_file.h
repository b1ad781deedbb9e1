#pragma once

#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/waypoint_record.h"
#include "scene/numbered_list.h"
#include "scene/reference/reference_waypoint_graph.h"
#include "scene/waypoint.h"

// The graph file written and read step by step through the C library's buffered files, with no
// shortcut: one read or write per value (12 bytes per position), an ordered map from file ids
// to new ids, and a search by id for every link. They are the baseline of the benchmarks and
// the oracle of the equivalence tests; keep them plain.

// Writes the graph to path; false when the file cannot be opened.
bool ReferenceWriteGraphFile(const NumberedList<Waypoint>& graph, const std::string& path);

// Reads path into graph, which holds no waypoints, as the steps read: waypoints and links are
// made while the file is read, then every link is resolved. The file is refused whole, with the
// same status, message and offset the program's reader gives, when it ends before its counts
// say or a link names a file id that no record has: the graph is then left as it was (nextId
// included). When records is given it receives what was read, as the program's reader gives
// it (empty unless the file is sound).
FileResult ReferenceReadGraphFile(ReferenceWaypointGraph& graph, const std::string& path,
                                  std::vector<WaypointRecord>* records = nullptr);
