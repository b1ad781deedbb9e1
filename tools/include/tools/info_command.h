#pragma once
// info: what the scene files hold, checked the way the editor's load checks them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/dangling_link.h"
#include "files/file_result.h"
#include "tools/scene_input.h"
#include "tools/tool_streams.h"

// The smallest and largest of some values; NaN is left out.
struct ValueRange {
  bool any = false;
  double min = 0.0;
  double max = 0.0;

  void Add(double value);
};

struct GraphReport {
  FileResult result;  // the reader's verdict
  // For a sound file:
  std::size_t waypoints = 0;
  std::size_t links = 0;
  ValueRange x, y, z;
  std::int64_t ignoredBytes = 0;  // after the last record
  // For a file refused for its links: every such link, in file order, up to kMaxDanglingLinks.
  std::vector<DanglingLink> dangling;
  bool moreDangling = false;  // the list stopped at the limit
};

struct ObstacleReport {
  FileResult result;
  std::size_t obstacles = 0;
  std::size_t open = 0;
  // Over both ends of every obstacle but the second end of an open one, which is no point.
  ValueRange x, y;
  std::int64_t ignoredBytes = 0;
};

inline constexpr std::size_t kMaxDanglingLinks = 1000;

GraphReport CheckGraphFile(const std::string& path);
ObstacleReport CheckObstacleFile(const std::string& path);

struct InfoOptions {
  SceneFileChoice files;
  bool json = false;
};

// kExitFailure when a file read is not sound.
int RunInfo(const InfoOptions& options, ToolStreams streams);
