/*
 * Checks a graph file and an obstacle file and tells what each holds, as text or as one JSON
 * object. CheckGraphFile and CheckObstacleFile read a file and gather its counts and ValueRange
 * bounds into a report, which RunInfo then words through the shared helpers. A bad file does not
 * stop the check of the other one, but it does make the exit status a failure. Text goes out file
 * by file, while JSON is gathered and written once at the end.
 */
#include "tools/info_command.h"

#include <cmath>

#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "scene/obstacle_set.h"
#include "tools/json_output.h"
#include "lab/number_text.h"
#include "command_line.h"
#include "option_kinds.h"

// Widens the range to take in value. Until any is set min and max are not read, so the first value
// sets both: Add(5) then Add(2) gives 2 to 5. NaN is dropped because it compares false with every
// number; taken as the first value, it would stay as both ends for good.
void ValueRange::Add(double value) {
  if (std::isnan(value)) return;
  if (!any || value < min) min = value;
  if (!any || value > max) max = value;
  any = true;
}

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// newly added status; the last return covers a value outside the enumeration.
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

}  // namespace

GraphReport CheckGraphFile(const std::string& path) {
  GraphReport report;
  StoredGraph graph;
  GraphFileReport file;
  // The file report carries the limit in and the findings out, so the limit has to be set before
  // the read.
  file.danglingLimit = kMaxDanglingLinks;
  report.result = ReadStoredGraph(path, graph, &file);
  // Dangling links are taken over before the status test, since RunInfo lists them for a damaged
  // file. The counts and ranges below are filled only for a file that read Ok.
  report.dangling = std::move(file.dangling);
  report.moreDangling = file.moreDangling;
  if (report.result.status != FileStatus::Ok) return report;

  report.waypoints = graph.records.size();
  for (const WaypointRecord& r : graph.records) {
    report.links += r.links.size();
    report.x.Add(r.position.x);
    report.y.Add(r.position.y);
    report.z.Add(r.position.z);
  }
  // A file of 1,000 bytes whose records take up 960 leaves 40 ignored bytes.
  report.ignoredBytes = file.fileSize - file.recordBytes;
  return report;
}

ObstacleReport CheckObstacleFile(const std::string& path) {
  ObstacleReport report;
  StoredObstacles obstacles;
  ObstacleFileReport file;
  report.result = ReadStoredObstacles(path, obstacles, &file);
  if (report.result.status != FileStatus::Ok) return report;
  const std::vector<ObstacleRecord>& records = obstacles.records;

  // Open or not as the editor sees the obstacles once loaded.
  ObstacleSet loaded;
  // The loop below pairs loaded.items[i] with records[i], so it relies on this call making one
  // item per record, in file order, in a set that starts empty.
  ApplyObstacleRecords(loaded, records);
  report.obstacles = records.size();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ObstacleRecord& r = records[i];
    const bool open = loaded.items[i]->IsOpen();
    if (open) ++report.open;
    report.x.Add(r.x1);
    report.y.Add(r.y1);
    // An open obstacle adds only its first point to the bounds. An open record from (10, 20) to
    // (500, 600) widens x by 10 and y by 20, and its second end is left out.
    if (!open) {
      report.x.Add(r.x2);
      report.y.Add(r.y2);
    }
  }
  report.ignoredBytes = file.fileSize - file.recordBytes;
  return report;
}

namespace {

// Positions are floats and obstacle ends whole numbers; each is written as what it is.
JsonOutput RangeJson(const ValueRange& range, bool whole) {
  // A range that never took a value becomes JSON null rather than a made-up pair of zeros.
  if (!range.any) return nullptr;
  if (whole) {
    return {{"min", static_cast<std::int64_t>(range.min)},
            {"max", static_cast<std::int64_t>(range.max)}};
  }
  // The range holds doubles, but the positions came from floats. Narrowing gives back the stored
  // value, so 0.1f need not show as 0.10000000149011612.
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

// Every status but Ok adds a message; the offset is added for Damaged alone, the one status whose
// text verdict names a byte too.
JsonOutput VerdictJson(const std::string& path, const FileResult& result) {
  JsonOutput json = {{"file", path}, {"status", StatusName(result.status)}};
  if (result.status == FileStatus::Ok) return json;
  json["message"] = result.message;
  if (result.status == FileStatus::Damaged) json["offset"] = result.offset;
  return json;
}

// The first line for a file: its name and verdict.
void VerdictText(std::ostream& out, const std::string& path, const FileResult& result) {
  // The line is left without its end: RunInfo adds the counts after a sound verdict, or just the
  // newline after any other.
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
      out << "damaged at byte " << result.offset << ": " << result.reason;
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

  // An empty path means the file was not asked for: it is not read, and the JSON gets no key for
  // it.
  if (const std::string& path = options.files.graphPath; !path.empty()) {
    const GraphReport report = CheckGraphFile(path);
    if (report.result.status != FileStatus::Ok) {
      // In both output modes the failure goes to err as well as into the verdict on out.
      ReportError(streams.err, report.result.message);
      sound = false;
    }
    JsonOutput graph = VerdictJson(path, report.result);
    if (options.json) {
      if (report.result.status == FileStatus::Ok) {
        graph["waypoints"] = report.waypoints;
        graph["links"] = report.links;
        // Without waypoints the whole bounds value is null. With some, an axis whose values were
        // all NaN is null by itself while the others keep their ranges.
        graph["bounds"] = report.waypoints == 0 ? JsonOutput(nullptr)
                                                : JsonOutput{{"x", RangeJson(report.x, false)},
                                                             {"y", RangeJson(report.y, false)},
                                                             {"z", RangeJson(report.z, false)}};
        graph["ignored_bytes"] = report.ignoredBytes;
      } else if (report.result.status == FileStatus::Damaged) {
        JsonOutput dangling = JsonOutput::array();
        for (const DanglingLink& d : report.dangling)
          dangling.push_back(
              {{"offset", d.offset}, {"target", d.target}, {"message", d.Reason()}});
        graph["dangling_links"] = dangling;
        // False when the list was cut short, so a reader of the JSON knows that more dangling
        // links exist than are listed.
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
          for (const DanglingLink& d : report.dangling) out << "    " << d.Reason() << '\n';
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
  // The output is finished even after a bad file, so the verdicts still get out. A bad file then
  // decides the status, whether or not the writing went well.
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
