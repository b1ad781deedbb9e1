#include "tools/scene_json_commands.h"

#include <filesystem>

#include "files/file_io.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "tools/number_text.h"
#include "tools/scene_json.h"
#include "command_line.h"
#include "option_kinds.h"

int RunExport(const ExportOptions& options, ToolStreams streams) {
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  bool sound = true;
  if (!options.files.graphPath.empty()) {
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
  if (!sound) return kExitFailure;
  const SceneJson json = SceneToJson(graph ? &*graph : nullptr, obstacles ? &*obstacles : nullptr);
  streams.out << json.dump(2) << '\n';
  return FinishOutput(streams);
}

int RunImport(const ImportOptions& options, ToolStreams streams) {
  std::vector<std::uint8_t> bytes;
  if (const FileResult read = ReadWholeFile(options.jsonPath, bytes);
      read.status != FileStatus::Ok) {
    ReportError(streams.err, read.message);
    return kExitFailure;
  }
  SceneJson json;
  try {
    json = SceneJson::parse(bytes.begin(), bytes.end());
  } catch (const SceneJson::parse_error& e) {
    ReportError(streams.err, options.jsonPath + " is not JSON: " + e.what());
    return kExitFailure;
  }
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  std::string error;
  if (!SceneFromJson(json, graph, obstacles, error)) {
    ReportError(streams.err, options.jsonPath + ": " + error);
    return kExitFailure;
  }

  // The files are checked with the editor's readers before anything is written: a scene whose
  // links lead nowhere would make a file the editor refuses.
  std::vector<std::uint8_t> graphBytes, obstacleBytes;
  if (graph) {
    graphBytes = StoredGraphBytes(*graph);
    std::vector<WaypointRecord> check;
    if (const FileResult parsed = ParseGraphRecords(graphBytes, kGraphFileName, check);
        parsed.status != FileStatus::Ok) {
      ReportError(streams.err, options.jsonPath + " would make a damaged file: " + parsed.message);
      return kExitFailure;
    }
  }
  if (obstacles) obstacleBytes = StoredObstacleBytes(*obstacles);
  if (!CheckFolder(options.folder, streams.err)) return kExitFailure;

  JsonOutput written = JsonOutput::object();
  std::string summary;
  bool saved = true;
  // Writes one file; part and noun name it in the results ("graph", "waypoint").
  auto save = [&](const char* name, const std::vector<std::uint8_t>& content, const char* part,
                  std::size_t entries, const std::string& noun) {
    const std::string path = SceneFolder(options.folder).FilePath(name);
    const FileResult result = ReplaceFile(path, content);
    if (!result.message.empty()) ReportError(streams.err, result.message);
    if (!result.Succeeded()) {
      saved = false;
      return;
    }
    written[part] = {{"file", path}, {noun + "s", entries}, {"bytes", content.size()}};
    summary += (summary.empty() ? "wrote " : " and ") + path + " (" + Counted(entries, noun) + ")";
  };
  // The editor's order: the graph, then the obstacles.
  if (graph) save(kGraphFileName, graphBytes, "graph", graph->records.size(), "waypoint");
  if (obstacles && saved) {
    save(kObstacleFileName, obstacleBytes, "obstacles", obstacles->records.size(), "obstacle");
  }
  if (!saved) return kExitFailure;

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
  CLI::App& exportCommand = commands.AddCommand(
      "export", "Print the scene files as JSON",
      [options, json, streams = commands.Streams()] { return RunExport(*options, streams); });
  AddSceneFileOptions(exportCommand, options->files);
  AddJsonFlag(exportCommand, *json, "Print JSON (the only format)");
}

void AddImportCommand(CommandLine& commands) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App& import = commands.AddCommand(
      "import", "Write path.dat and obs.dat from JSON made by export",
      [options, streams = commands.Streams()] { return RunImport(*options, streams); });
  AddFileOption(import, "file", options->jsonPath, "The JSON file")->required();
  AddFolderOption(import, options->folder, "The folder to write to");
  AddJsonFlag(import, options->json);
}
