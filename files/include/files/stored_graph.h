#pragma once

#include <cstdint>
#include <vector>

#include "files/waypoint_record.h"

// A graph file's content exactly: its records and its counts as stored, so that a count of 0
// or below (which means no records, or no links) is written back as it was.
struct StoredGraph {
  std::int32_t count = 0;  // the number of records, or a stored count of 0 or below
  std::vector<WaypointRecord> records;
  std::vector<std::int32_t> linkCounts;  // one per record, likewise
};
