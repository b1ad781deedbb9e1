#include "tools/info_command.h"

#include <cmath>
#include <cstring>

#include "files/file_io.h"
#include "files/graph_file.h"
#include "files/little_endian.h"
#include "files/obstacle_file.h"
#include "scene/obstacle_set.h"
#include "tools/json_output.h"
#include "tools/number_text.h"
#include "command_line.h"
#include "option_kinds.h"

void ValueRange::Add(double value) {
  if (std::isnan(value)) return;
  if (!any || value < min) min = value;
  if (!any || value > max) max = value;
  any = true;
}

namespace {

// The reader's reason without the "NAME is damaged: " it starts with.
std::string Reason(const FileResult& result, const std::string& path) {
  const std::string prefix = path + " is damaged: ";
  if (result.message.rfind(prefix, 0) == 0) return result.message.substr(prefix.size());
  return result.message;
}

const char* StatusName(FileStatus status) {
  switch (status) {
    case FileStatus::Ok:
    case FileStatus::WrittenInPlace:
      return "sound";
    case FileStatus::Missing:
      return "missing";
    case FileStatus::Damaged:
      return "damaged";
    case FileStatus::FailedIo:
      return "unreadable";
  }
  return "unreadable";
}

// The bytes after the last record of a sound graph file.
std::int64_t IgnoredGraphBytes(std::size_t size, const std::vector<WaypointRecord>& records) {
  std::int64_t used = 4;
  for (const WaypointRecord& r : records)
    used += 20 + 8 * static_cast<std::int64_t>(r.links.size());
  return static_cast<std::int64_t>(size) - used;
}

}  // namespace

GraphReport CheckGraphFile(const std::string& path) {
  GraphReport report;
  std::vector<std::uint8_t> bytes;
  report.result = ReadWholeFile(path, bytes);
  if (report.result.status != FileStatus::Ok) return report;
  std::vector<WaypointRecord> records;
  report.result = ParseGraphRecords(bytes, path, records);

  // The reader stops at the first link that leads nowhere (an offset inside the file; a file
  // that ends too early is reported at its end). To find the rest, that link is pointed at the
  // first record's file id and the file read again, until it reads as sound.
  FileResult again = report.result;
  std::vector<std::uint8_t> patched = bytes;
  while (again.status == FileStatus::Damaged && again.offset >= 0 &&
         again.offset + 4 <= static_cast<std::int64_t>(patched.size())) {
    if (report.dangling.size() == kMaxDanglingLinks) {
      report.moreDangling = true;
      break;
    }
    std::uint8_t* at = patched.data() + again.offset;
    report.dangling.push_back({again.offset, LoadInt32(at), Reason(again, path)});
    std::memcpy(at, patched.data() + 4, 4);  // record 0 exists: some record holds this link
    again = ParseGraphRecords(patched, path, records);
  }
  if (report.result.status != FileStatus::Ok) return report;

  report.waypoints = records.size();
  for (const WaypointRecord& r : records) {
    report.links += r.links.size();
    report.x.Add(r.position.x);
    report.y.Add(r.position.y);
    report.z.Add(r.position.z);
  }
  report.ignoredBytes = IgnoredGraphBytes(bytes.size(), records);
  return report;
}

ObstacleReport CheckObstacleFile(const std::string& path) {
  ObstacleReport report;
  std::vector<std::uint8_t> bytes;
  report.result = ReadWholeFile(path, bytes);
  if (report.result.status != FileStatus::Ok) return report;
  std::vector<ObstacleRecord> records;
  report.result = ParseObstacleRecords(bytes, path, records);
  if (report.result.status != FileStatus::Ok) return report;

  // Open or not as the editor sees the obstacles once loaded.
  ObstacleSet loaded;
  ApplyObstacleRecords(loaded, records);
  report.obstacles = records.size();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ObstacleRecord& r = records[i];
    const bool open = loaded.items[i]->IsOpen();
    if (open) ++report.open;
    report.x.Add(r.x1);
    report.y.Add(r.y1);
    if (!open) {
      report.x.Add(r.x2);
      report.y.Add(r.y2);
    }
  }
  report.ignoredBytes =
      static_cast<std::int64_t>(bytes.size()) - 4 - 16 * static_cast<std::int64_t>(records.size());
  return report;
}

namespace {

// Positions are floats and obstacle ends whole numbers; each is written as what it is.
JsonOutput RangeJson(const ValueRange& range, bool whole) {
  if (!range.any) return nullptr;
  if (whole) {
    return {{"min", static_cast<std::int64_t>(range.min)},
            {"max", static_cast<std::int64_t>(range.max)}};
  }
  return {{"min", JsonFloat(static_cast<float>(range.min))},
          {"max", JsonFloat(static_cast<float>(range.max))}};
}

std::string RangeText(const char* axis, const ValueRange& range, bool whole) {
  if (!range.any) return std::string(axis) + " none";
  auto text = [whole](double v) {
    return whole ? NumberText(v) : NumberText(static_cast<float>(v));
  };
  return std::string(axis) + " from " + text(range.min) + " to " + text(range.max);
}

JsonOutput VerdictJson(const std::string& path, const FileResult& result) {
  JsonOutput json = {{"file", path}, {"status", StatusName(result.status)}};
  if (result.status == FileStatus::Ok) return json;
  json["message"] = result.message;
  if (result.status == FileStatus::Damaged) json["offset"] = result.offset;
  return json;
}

// The first line for a file: its name and verdict.
void VerdictText(std::ostream& out, const std::string& path, const FileResult& result) {
  out << path << ": ";
  switch (result.status) {
    case FileStatus::Ok:
    case FileStatus::WrittenInPlace:
      out << "sound";
      break;
    case FileStatus::Missing:
      out << "missing";
      break;
    case FileStatus::Damaged:
      out << "damaged at byte " << result.offset << ": " << Reason(result, path);
      break;
    case FileStatus::FailedIo:
      out << "unreadable: " << result.message;
      break;
  }
}

void IgnoredText(std::ostream& out, std::int64_t ignored) {
  if (ignored > 0) out << "  " << Counted(ignored, "byte") << " after the last record, ignored\n";
}

}  // namespace

int RunInfo(const InfoOptions& options, ToolStreams streams) {
  bool sound = true;
  JsonOutput json = JsonOutput::object();
  std::ostream& out = streams.out;

  if (const std::string& path = options.files.graphPath; !path.empty()) {
    const GraphReport report = CheckGraphFile(path);
    if (report.result.status != FileStatus::Ok) {
      ReportError(streams.err, report.result.message);
      sound = false;
    }
    JsonOutput graph = VerdictJson(path, report.result);
    if (options.json) {
      if (report.result.status == FileStatus::Ok) {
        graph["waypoints"] = report.waypoints;
        graph["links"] = report.links;
        graph["bounds"] = report.waypoints == 0 ? JsonOutput(nullptr)
                                                : JsonOutput{{"x", RangeJson(report.x, false)},
                                                             {"y", RangeJson(report.y, false)},
                                                             {"z", RangeJson(report.z, false)}};
        graph["ignored_bytes"] = report.ignoredBytes;
      } else if (report.result.status == FileStatus::Damaged) {
        JsonOutput dangling = JsonOutput::array();
        for (const DanglingLink& d : report.dangling)
          dangling.push_back({{"offset", d.offset}, {"target", d.target}, {"message", d.reason}});
        graph["dangling_links"] = dangling;
        graph["dangling_links_complete"] = !report.moreDangling;
      }
      json["graph"] = graph;
    } else {
      VerdictText(out, path, report.result);
      if (report.result.status == FileStatus::Ok) {
        out << ", " << Counted(report.waypoints, "waypoint") << ", "
            << Counted(report.links, "link") << '\n';
        if (report.waypoints > 0) {
          out << "  " << RangeText("x", report.x, false) << ", " << RangeText("y", report.y, false)
              << ", " << RangeText("z", report.z, false) << '\n';
        }
        IgnoredText(out, report.ignoredBytes);
      } else {
        out << '\n';
        if (!report.dangling.empty()) {
          out << "  links whose target has no record"
              << (report.moreDangling ? " (the first " : " (") << report.dangling.size() << "):\n";
          for (const DanglingLink& d : report.dangling) out << "    " << d.reason << '\n';
        }
      }
    }
  }

  if (const std::string& path = options.files.obstaclePath; !path.empty()) {
    const ObstacleReport report = CheckObstacleFile(path);
    if (report.result.status != FileStatus::Ok) {
      ReportError(streams.err, report.result.message);
      sound = false;
    }
    if (options.json) {
      JsonOutput obstacles = VerdictJson(path, report.result);
      if (report.result.status == FileStatus::Ok) {
        obstacles["obstacles"] = report.obstacles;
        obstacles["open"] = report.open;
        obstacles["bounds"] = report.x.any ? JsonOutput{{"x", RangeJson(report.x, true)},
                                                        {"y", RangeJson(report.y, true)}}
                                           : JsonOutput(nullptr);
        obstacles["ignored_bytes"] = report.ignoredBytes;
      }
      json["obstacles"] = obstacles;
    } else {
      VerdictText(out, path, report.result);
      if (report.result.status == FileStatus::Ok) {
        out << ", " << Counted(report.obstacles, "obstacle") << ", " << report.open << " open\n";
        if (report.x.any) {
          out << "  " << RangeText("x", report.x, true) << ", " << RangeText("y", report.y, true)
              << '\n';
        }
        IgnoredText(out, report.ignoredBytes);
      } else {
        out << '\n';
      }
    }
  }

  if (options.json) WriteJson(out, json);
  const int written = FinishOutput(streams);
  return sound ? written : kExitFailure;
}

void AddInfoCommand(CommandLine& commands) {
  auto options = std::make_shared<InfoOptions>();
  CLI::App& info = commands.AddCommand(
      "info", "Check path.dat and obs.dat as the editor's load does and say what they hold",
      [options, streams = commands.Streams()] { return RunInfo(*options, streams); });
  AddSceneFileOptions(info, options->files);
  AddJsonFlag(info, options->json);
}
