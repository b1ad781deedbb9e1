#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/file_sink.h"
#include "files/obstacle_record.h"
#include "files/stored_obstacles.h"
#include "scene/obstacle_set.h"

// The obstacle file (its layout is in files/file_layout.h): a count, then x1, y1, x2, y2 of
// every obstacle in order, each a 32-bit integer cut toward zero from the obstacle's float.

// What a read of an obstacle file found besides its records.
struct ObstacleFileReport {
  std::int64_t fileSize = 0;
  // Of a sound file: the bytes up to the end of its last record. The rest is never read.
  std::int64_t recordBytes = 0;
};

// Appends the file's bytes for the set.
void AppendObstacleFile(FileSink& sink, const ObstacleSet& obstacles);
// Appends the file's bytes for stored content, its count as stored.
void AppendStoredObstacles(FileSink& sink, const StoredObstacles& obstacles);
std::vector<std::uint8_t> ObstacleFileBytes(const ObstacleSet& obstacles);
std::vector<std::uint8_t> StoredObstacleBytes(const StoredObstacles& obstacles);

// Checks bytes as the obstacle file called name and fills obstacles with its content. A count
// of 0 or below gives no records; bytes after the last record are ignored. A file that ends
// before its count says is Damaged, and obstacles stays empty.
FileResult ParseStoredObstacles(std::span<const std::uint8_t> bytes, const std::string& name,
                                StoredObstacles& obstacles, ObstacleFileReport* report = nullptr);
FileResult ParseObstacleRecords(std::span<const std::uint8_t> bytes, const std::string& name,
                                std::vector<ObstacleRecord>& records);

// Reads and checks the regular file at path straight from the file, as ParseStoredObstacles
// checks bytes; nothing in the scene changes.
FileResult ReadStoredObstacles(const std::string& path, StoredObstacles& obstacles,
                               ObstacleFileReport* report = nullptr);
FileResult ReadObstacleRecords(const std::string& path, std::vector<ObstacleRecord>& records);

// Appends one obstacle per record, made by the set's Create, ends converted to float.
void ApplyObstacleRecords(ObstacleSet& obstacles, const std::vector<ObstacleRecord>& records);

// Replaces the file at path with the set's obstacles (see SaveFiles).
FileResult WriteObstacleFile(const ObstacleSet& obstacles, const std::string& path);

// Appends the obstacles of the file at path to the set. A missing or damaged file adds nothing.
FileResult ReadObstacleFile(ObstacleSet& obstacles, const std::string& path);
