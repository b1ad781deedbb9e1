#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/obstacle_record.h"
#include "scene/obstacle_set.h"

// The obstacle file: a count, then x1, y1, x2, y2 of every obstacle in order, each a 32-bit
// little-endian integer cut toward zero from the obstacle's float.

// The file's bytes for the set.
std::vector<std::uint8_t> ObstacleFileBytes(const ObstacleSet& obstacles);

// Checks bytes as the obstacle file called name and fills records with its obstacles. A count
// of 0 or below gives no records; bytes after the last record are ignored. A file that ends
// before its count says is Damaged, and records stays empty.
FileResult ParseObstacleRecords(std::span<const std::uint8_t> bytes, const std::string& name,
                                std::vector<ObstacleRecord>& records);

// Reads and checks the file at path into records; nothing in the scene changes.
FileResult ReadObstacleRecords(const std::string& path, std::vector<ObstacleRecord>& records);

// Appends one obstacle per record, made by the set's Create, ends converted to float.
void ApplyObstacleRecords(ObstacleSet& obstacles, const std::vector<ObstacleRecord>& records);

// Replaces the file at path with the set's obstacles (see ReplaceFile).
FileResult WriteObstacleFile(const ObstacleSet& obstacles, const std::string& path);

// Appends the obstacles of the file at path to the set. A missing or damaged file adds nothing.
FileResult ReadObstacleFile(ObstacleSet& obstacles, const std::string& path);
