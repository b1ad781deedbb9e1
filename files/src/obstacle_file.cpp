#include "files/obstacle_file.h"

#include "damaged_file.h"
#include "files/file_io.h"
#include "files/little_endian.h"
#include "scene/truncate.h"

namespace {

constexpr std::int64_t kCountSize = 4;
constexpr std::int64_t kRecordSize = 16;

}  // namespace

std::vector<std::uint8_t> ObstacleFileBytes(const ObstacleSet& obstacles) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(kCountSize + kRecordSize * obstacles.items.size()));
  AppendInt32(bytes, static_cast<std::int32_t>(obstacles.items.size()));
  for (const auto& o : obstacles.items) {
    AppendInt32(bytes, TruncateToInt32(o->x1));
    AppendInt32(bytes, TruncateToInt32(o->y1));
    AppendInt32(bytes, TruncateToInt32(o->x2));
    AppendInt32(bytes, TruncateToInt32(o->y2));
  }
  return bytes;
}

FileResult ParseObstacleRecords(std::span<const std::uint8_t> bytes, const std::string& name,
                                std::vector<ObstacleRecord>& records) {
  records.clear();
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size < kCountSize)
    return Damaged(name, size, EndsInside("the obstacle count", size, kCountSize));
  const std::int32_t count = LoadInt32(bytes.data());
  if (count <= 0) return {};

  // The whole length is known from the count, so it is checked before anything is allocated.
  if (size < kCountSize + kRecordSize * count) {
    const std::int64_t record = (size - kCountSize) / kRecordSize;
    return Damaged(name, size,
                   EndsInside("obstacle record " + std::to_string(record), size,
                              kCountSize + kRecordSize * (record + 1)));
  }
  records.reserve(static_cast<std::size_t>(count));
  const std::uint8_t* at = bytes.data() + kCountSize;
  for (std::int32_t k = 0; k < count; ++k, at += kRecordSize) {
    records.push_back({LoadInt32(at), LoadInt32(at + 4), LoadInt32(at + 8), LoadInt32(at + 12)});
  }
  return {};
}

FileResult ReadObstacleRecords(const std::string& path, std::vector<ObstacleRecord>& records) {
  records.clear();
  std::vector<std::uint8_t> bytes;
  if (FileResult read = ReadWholeFile(path, bytes); read.status != FileStatus::Ok) return read;
  return ParseObstacleRecords(bytes, path, records);
}

void ApplyObstacleRecords(ObstacleSet& obstacles, const std::vector<ObstacleRecord>& records) {
  for (const ObstacleRecord& r : records) {
    Obstacle* o = obstacles.Create();
    o->x1 = static_cast<float>(r.x1);
    o->y1 = static_cast<float>(r.y1);
    o->x2 = static_cast<float>(r.x2);
    o->y2 = static_cast<float>(r.y2);
  }
}

FileResult WriteObstacleFile(const ObstacleSet& obstacles, const std::string& path) {
  return ReplaceFile(path, ObstacleFileBytes(obstacles));
}

FileResult ReadObstacleFile(ObstacleSet& obstacles, const std::string& path) {
  std::vector<ObstacleRecord> records;
  FileResult result = ReadObstacleRecords(path, records);
  if (result.status == FileStatus::Ok) ApplyObstacleRecords(obstacles, records);
  return result;
}
