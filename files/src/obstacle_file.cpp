/*
 * Converts obstacles between a scene's set, integer records and file bytes: a count, then
 * fixed-size records of four int32 coordinates. Bytes in memory and files on disk go through one
 * parser that differs only in its source. Writing goes through a sink, which the byte and file
 * forms share. A failed parse hands back no records.
 */
#include "files/obstacle_file.h"

#include <new>

#include "byte_source.h"
#include "file_errors.h"
#include "files/file_io.h"
#include "files/file_layout.h"
#include "files/input_file.h"
#include "scene/truncate.h"

namespace {

// Each field goes to its layout offset, so the bytes do not depend on the struct's padding or
// member order.
void AppendObstacle(FileSink& sink, const ObstacleRecord& r) {
  std::uint8_t record[ObstacleRecordLayout::kSize];
  StoreInt32(record + ObstacleRecordLayout::kX1, r.x1);
  StoreInt32(record + ObstacleRecordLayout::kY1, r.y1);
  StoreInt32(record + ObstacleRecordLayout::kX2, r.x2);
  StoreInt32(record + ObstacleRecordLayout::kY2, r.y2);
  sink.Append(record, sizeof record);
}

// Source needs Size, Read and Failure. The result is built in a local and moved out at the end, so
// a failure on the way leaves obstacles empty.
template <typename Source>
FileResult ParseObstacles(Source& in, const std::string& name, StoredObstacles& obstacles,
                          ObstacleFileReport* report) {
  obstacles = {};
  const std::int64_t size = in.Size();
  if (report != nullptr) report->fileSize = size;
  if (size < kCountSize) {
    return Damaged(name, size, EndsInside("the obstacle count", size, kCountSize));
  }
  std::uint8_t countBytes[kCountSize];
  if (!in.Read(countBytes, sizeof countBytes)) return in.Failure();
  StoredObstacles parsed;
  parsed.count = LoadInt32(countBytes);
  // A negative count means no records, but parsed.count keeps it so that saving writes the same
  // count back.
  const std::int64_t records = std::max(parsed.count, 0);

  // The whole length is known from the count, so it is checked before anything is allocated.
  const std::int64_t end = kCountSize + ObstacleRecordLayout::kSize * records;
  // Bytes past end are accepted. A count of 2 needs 4 + 16 * 2 = 36 bytes; with 30, (30 - 4) / 16
  // = 1 names record 1, counted from 0, which would end at byte 36.
  if (size < end) {
    const std::int64_t record = (size - kCountSize) / ObstacleRecordLayout::kSize;
    return Damaged(name, size,
                   EndsInside("obstacle record " + std::to_string(record), size,
                              kCountSize + ObstacleRecordLayout::kSize * (record + 1)));
  }
  parsed.records.reserve(static_cast<std::size_t>(records));
  std::uint8_t chunk[256 * ObstacleRecordLayout::kSize];
  for (std::int64_t done = 0; done < records;) {
    // 600 records are read as 256, 256 and 88.
    const std::int64_t n = std::min<std::int64_t>(records - done, 256);
    if (!in.Read(chunk, static_cast<std::size_t>(n * ObstacleRecordLayout::kSize))) {
      return in.Failure();
    }
    for (std::int64_t k = 0; k < n; ++k) {
      const std::uint8_t* at = chunk + k * ObstacleRecordLayout::kSize;
      parsed.records.push_back(
          {LoadInt32(at + ObstacleRecordLayout::kX1), LoadInt32(at + ObstacleRecordLayout::kY1),
           LoadInt32(at + ObstacleRecordLayout::kX2), LoadInt32(at + ObstacleRecordLayout::kY2)});
    }
    done += n;
  }
  if (report != nullptr) report->recordBytes = end;
  obstacles = std::move(parsed);
  return {};
}

// A count can pass the length check and still need more memory than there is. The bad_alloc then
// becomes an ENOMEM result instead of leaving as an exception.
template <typename Source>
FileResult ParseObstaclesGuarded(Source& in, const std::string& name, StoredObstacles& obstacles,
                                 ObstacleFileReport* report) {
  try {
    return ParseObstacles(in, name, obstacles, report);
  } catch (const std::bad_alloc&) {
    obstacles = {};
    return ReadFailed(name, ENOMEM);
  }
}

}  // namespace

void AppendObstacleFile(FileSink& sink, const ObstacleSet& obstacles) {
  sink.AppendInt32(static_cast<std::int32_t>(obstacles.items.size()));
  for (const auto& o : obstacles.items) {
    AppendObstacle(sink, {TruncateToInt32(o->x1), TruncateToInt32(o->y1), TruncateToInt32(o->x2),
                          TruncateToInt32(o->y2)});
  }
}

// Writes the stored count, not the number of records; the two differ when the count read was
// negative.
void AppendStoredObstacles(FileSink& sink, const StoredObstacles& obstacles) {
  sink.AppendInt32(obstacles.count);
  for (const ObstacleRecord& r : obstacles.records) AppendObstacle(sink, r);
}

std::vector<std::uint8_t> ObstacleFileBytes(const ObstacleSet& obstacles) {
  return BytesOf([&](FileSink& sink) { AppendObstacleFile(sink, obstacles); });
}

std::vector<std::uint8_t> StoredObstacleBytes(const StoredObstacles& obstacles) {
  return BytesOf([&](FileSink& sink) { AppendStoredObstacles(sink, obstacles); });
}

FileResult ParseStoredObstacles(std::span<const std::uint8_t> bytes, const std::string& name,
                                StoredObstacles& obstacles, ObstacleFileReport* report) {
  ByteSource in(bytes);
  return ParseObstaclesGuarded(in, name, obstacles, report);
}

FileResult ParseObstacleRecords(std::span<const std::uint8_t> bytes, const std::string& name,
                                std::vector<ObstacleRecord>& records) {
  StoredObstacles obstacles;
  FileResult result = ParseStoredObstacles(bytes, name, obstacles);
  records = std::move(obstacles.records);
  return result;
}

FileResult ReadStoredObstacles(const std::string& path, StoredObstacles& obstacles,
                               ObstacleFileReport* report) {
  // Cleared before Open, since a failed open returns without reaching the parser.
  obstacles = {};
  InputFile in;
  if (FileResult opened = in.Open(path); opened.status != FileStatus::Ok) return opened;
  return ParseObstaclesGuarded(in, path, obstacles, report);
}

FileResult ReadObstacleRecords(const std::string& path, std::vector<ObstacleRecord>& records) {
  StoredObstacles obstacles;
  FileResult result = ReadStoredObstacles(path, obstacles);
  records = std::move(obstacles.records);
  return result;
}

// Adds to the set without clearing it. Floats hold whole numbers exactly up to 16777216, so
// 16777217 becomes 16777216.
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
  const FileToSave file{path, [&](FileSink& sink) { AppendObstacleFile(sink, obstacles); }};
  return SaveFiles({&file, 1});
}

FileResult ReadObstacleFile(ObstacleSet& obstacles, const std::string& path) {
  std::vector<ObstacleRecord> records;
  FileResult result = ReadObstacleRecords(path, records);
  // The set is touched only after the whole file has parsed, so a failed read leaves it as it was.
  if (result.status == FileStatus::Ok) ApplyObstacleRecords(obstacles, records);
  return result;
}
