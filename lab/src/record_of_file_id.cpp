/*
 * Searches from the back, so among records sharing a file id the last one wins.
 */
#include "lab/record_of_file_id.h"

std::optional<std::size_t> RecordOfFileId(const std::vector<WaypointRecord>& records,
                                          std::int32_t fileId) {
  for (std::size_t i = records.size(); i-- > 0;) {
    if (records[i].fileId == fileId) return i;
  }
  return std::nullopt;
}
