// Feeds arbitrary bytes to the obstacle file reader. A sound file must load, save and read
// back as the same whole numbers; a refused one must say where, and hand back nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "files/obstacle_file.h"
#include "scene/truncate.h"
#include "fuzz_check.h"

namespace {


// An int32 after the trip through float and back.
std::int32_t ThroughFloat(std::int32_t value) { return TruncateToInt32(static_cast<float>(value)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ObstacleRecord> records;
  const FileResult result =
      ParseObstacleRecords(std::span<const std::uint8_t>(data, size), "obs.dat", records);
  if (result.status == FileStatus::Damaged) {
    Check(records.empty());
    Check(result.offset >= 0 && static_cast<std::size_t>(result.offset) <= size);
    Check(result.message.rfind("obs.dat is damaged: ", 0) == 0);
    return 0;
  }
  Check(result.status == FileStatus::Ok && result.offset == -1);
  Check(size >= 4 + 16 * records.size());

  ObstacleSet set;
  set.nextId = 3;
  ApplyObstacleRecords(set, records);
  Check(set.items.size() == records.size());
  Check(set.nextId == 3 + static_cast<std::int32_t>(records.size()));

  const std::vector<std::uint8_t> saved = ObstacleFileBytes(set);
  Check(saved.size() == 4 + 16 * records.size());
  std::vector<ObstacleRecord> again;
  Check(ParseObstacleRecords(saved, "obs.dat", again).status == FileStatus::Ok);
  Check(again.size() == records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    Check(again[k].x1 == ThroughFloat(records[k].x1));
    Check(again[k].y1 == ThroughFloat(records[k].y1));
    Check(again[k].x2 == ThroughFloat(records[k].x2));
    Check(again[k].y2 == ThroughFloat(records[k].y2));
  }
  return 0;
}
