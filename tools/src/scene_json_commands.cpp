/*
 * Converts scene files to JSON on the output stream, and JSON back into scene files. Both
 * directions hold a scene as an optional graph and optional obstacles, where an unset one means
 * that the part is absent, which differs from a part with no entries. Each reads its whole input
 * before producing any result, and import also checks links and folder before it writes. Progress
 * and errors share the error stream, so the bar is ended before a message is written.
 */
#include "tools/scene_json_commands.h"

#include <new>
#include <optional>

#include "files/file_layout.h"
#include "files/graph_file.h"
#include "files/input_file.h"
#include "files/json/scene_json_reader.h"
#include "files/json/scene_json_writer.h"
#include "files/obstacle_file.h"
#include "files/scene_files.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "lab/number_text.h"
#include "tools/progress_bar.h"
#include "command_line.h"
#include "option_kinds.h"

namespace {

// Import and export show their progress once they have taken this long.
constexpr std::chrono::milliseconds kProgressDelay{1000};

// Works the size out from the records instead of asking the file system: the leading count, then
// one record after another, since a record's size depends on its number of links. An empty graph
// takes kCountSize bytes.
std::uint64_t GraphFileSize(const StoredGraph& graph) {
  std::uint64_t size = kCountSize;
  for (const WaypointRecord& r : graph.records) {
    size += static_cast<std::uint64_t>(WaypointRecordSize(static_cast<std::int64_t>(r.links.size())));
  }
  return size;
}

// Obstacle records all have one size, so three of them take kCountSize plus three times kSize.
std::uint64_t ObstacleFileSize(const StoredObstacles& obstacles) {
  return kCountSize + ObstacleRecordLayout::kSize * obstacles.records.size();
}

}  // namespace

int RunExport(const ExportOptions& options, ToolStreams streams) {
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  bool sound = true;
  if (!options.files.graphPath.empty()) {
    // Set before reading, so a file without records is still exported as an empty part, while a
    // file that was not chosen stays unset.
    graph.emplace();
    if (const FileResult read = ReadStoredGraph(options.files.graphPath, *graph);
        read.status != FileStatus::Ok) {
      ReportError(streams.err, read.message);
      sound = false;
    }
  }
  if (!options.files.obstaclePath.empty()) {
    obstacles.emplace();
    if (const FileResult read = ReadStoredObstacles(options.files.obstaclePath, *obstacles);
        read.status != FileStatus::Ok) {
      ReportError(streams.err, read.message);
      sound = false;
    }
  }
  // Checked only after both reads, so both bad files are reported and no JSON is printed for half
  // a scene.
  if (!sound) return kExitFailure;

  const StoredGraph* g = graph ? &*graph : nullptr;
  const StoredObstacles* o = obstacles ? &*obstacles : nullptr;
  // The total is counted from the same two pointers the writer gets, null for an absent part, so
  // the bar's scale fits what is written.
  ProgressBar bar(streams.err, "export", SceneJsonSteps(g, o), options.progress,
                  std::chrono::steady_clock::now, kProgressDelay);
  StreamSink sink(streams.out);
  try {
    WriteSceneJson(sink, g, o, [&](std::uint64_t done) { bar.Update(done); });
  } catch (const std::bad_alloc&) {
    bar.Finish();
    ReportError(streams.err, "not enough memory to export the scene");
    return kExitFailure;
  }
  // The closing newline goes through the sink as well, which keeps it behind the JSON text; the
  // flush must precede FinishOutput so that the stream has everything by then.
  sink.Append("\n");
  sink.Flush();
  bar.Finish();
  return FinishOutput(streams);
}

int RunImport(const ImportOptions& options, ToolStreams streams) {
  InputFile in;
  if (const FileResult opened = in.Open(options.jsonPath); opened.status != FileStatus::Ok) {
    ReportError(streams.err, opened.message);
    return kExitFailure;
  }
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  SceneJsonError error;
  {
    // The bar lives only in this block and is gone before the switch below reports an error to the
    // same stream. Its total is the size of the JSON file.
    ProgressBar bar(streams.err, "import", static_cast<std::uint64_t>(in.Size()), options.progress,
                    std::chrono::steady_clock::now, kProgressDelay);
    // The reader pulls the text piece by piece through the callback, so the input must stay open
    // until it returns.
    error = ReadSceneJson([&](char* to, std::size_t size) { return in.ReadSome(to, size); }, graph,
                          obstacles, [&](std::uint64_t done) { bar.Update(done); });
  }
  switch (error.fault) {
    case SceneJsonFault::None:
      break;
    case SceneJsonFault::Syntax:
      ReportError(streams.err, options.jsonPath + " is not JSON: " + error.text);
      return kExitFailure;
    case SceneJsonFault::Scene:
      ReportError(streams.err, options.jsonPath + ": " + error.text);
      return kExitFailure;
    case SceneJsonFault::Memory:
      ReportError(streams.err, "not enough memory to import " + options.jsonPath);
      return kExitFailure;
    // The reader sees only the callback, so the reason for a failed read is taken from the input
    // file itself.
    case SceneJsonFault::Read:
      ReportError(streams.err, in.Failure().message);
      return kExitFailure;
  }

  // The graph is checked as the editor's reader checks the file before anything is written: a
  // scene whose links lead nowhere would make a file the editor refuses.
  if (graph) {
    // No file exists yet, so the check is given the name that the graph is going to have, for use
    // in its message.
    if (const FileResult checked = CheckGraphLinks(graph->records, kGraphFileName);
        checked.status != FileStatus::Ok) {
      ReportError(streams.err, options.jsonPath + " would make a damaged file: " + checked.message);
      return kExitFailure;
    }
  }
  if (!CheckFolder(options.folder, streams.err)) return kExitFailure;

  // Both files, or neither.
  const SceneFolder folder(options.folder);
  const std::string graphPath = folder.FilePath(kGraphFileName);
  const std::string obstaclePath = folder.FilePath(kObstacleFileName);
  const FileResult saved = SaveStoredScene(graph ? &*graph : nullptr,
                                           obstacles ? &*obstacles : nullptr, graphPath,
                                           obstaclePath);
  // Message and success are looked at separately: a save that succeeded may still have something
  // to say, and that is printed without making the command fail.
  if (!saved.message.empty()) ReportError(streams.err, saved.message);
  if (!saved.Succeeded()) return kExitFailure;

  JsonOutput written = JsonOutput::object();
  std::string summary;
  // One written file in the results: its key ("graph") and the noun its entries are counted in
  // ("waypoint").
  const auto report = [&](const std::string& path, const char* key, std::size_t entries,
                          const std::string& noun, std::uint64_t bytes) {
    // The plural of the noun becomes the JSON key, so "waypoint" gives "waypoints".
    written[key] = {{"file", path}, {noun + "s", entries}, {"bytes", bytes}};
    // The first file is led in by "wrote " and a second one by " and ", so both end up in one
    // sentence.
    summary += (summary.empty() ? "wrote " : " and ") + path + " (" + Counted(entries, noun) + ")";
  };
  if (graph) report(graphPath, "graph", graph->records.size(), "waypoint", GraphFileSize(*graph));
  if (obstacles) {
    report(obstaclePath, "obstacles", obstacles->records.size(), "obstacle",
           ObstacleFileSize(*obstacles));
  }
  if (options.json) {
    WriteJson(streams.out, written);
  } else {
    streams.out << summary << '\n';
  }
  return FinishOutput(streams);
}

void AddExportCommand(CommandLine& commands) {
  auto options = std::make_shared<ExportOptions>();
  auto json = std::make_shared<bool>(true);  // the only format, so --json changes nothing
  // The action never reads json; it captures the pointer to keep the flag alive for the parser,
  // which writes to it after this function has returned.
  CLI::App& exportCommand = commands.AddCommand(
      "export", "Print the scene files as JSON",
      [options, json, streams = commands.Streams(), terminal = commands.StderrIsTerminal()] {
        options->progress = terminal;
        return RunExport(*options, streams);
      });
  AddSceneFileOptions(exportCommand, options->files);
  AddJsonFlag(exportCommand, *json, "Print JSON (the only format)");
}

void AddImportCommand(CommandLine& commands) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App& import = commands.AddCommand(
      "import", "Write path.dat and obs.dat from JSON made by export",
      [options, streams = commands.Streams(), terminal = commands.StderrIsTerminal()] {
        // Set when the command runs, from a terminal check made at registration, so the bar is
        // asked for only when the error stream is a terminal.
        options->progress = terminal;
        return RunImport(*options, streams);
      });
  AddFileOption(import, "file", options->jsonPath, "The JSON file")
      ->type_name("FILE.json")
      ->required();
  AddFolderOption(import, options->folder, "The folder to write to");
  AddJsonFlag(import, options->json);
}
