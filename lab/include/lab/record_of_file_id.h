#pragma once
// Which waypoint record a file id names, by the one rule that links resolve by and that every
// query given by file ids follows.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "files/waypoint_record.h"

// The last record with that file id, or none.
std::optional<std::size_t> RecordOfFileId(const std::vector<WaypointRecord>& records,
                                          std::int32_t fileId);
