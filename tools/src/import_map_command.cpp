/*
 * Turns a grid map file into a saved scene: the map is read, planned into waypoints and obstacles,
 * placed into a fresh ObstacleSet and WaypointGraph, and written out as two files. A map that
 * cannot be read, a plan over either limit and a folder that does not pass its check all end the
 * run before anything is placed. AddImportMapCommand ties the command line to one shared options
 * object, which parsing fills and the command's callback then hands to RunImportMap.
 */
#include "tools/import_map_command.h"

#include <memory>

#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "tools/progress_bar.h"
#include "command_line.h"
#include "made_scene.h"
#include "option_kinds.h"

int RunImportMap(const ImportMapOptions& options, ToolStreams streams) {
  std::string error;
  const std::optional<GridMap> read = ReadGridMapFile(options.mapPath, error);
  if (!read) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  const GridMap& map = *read;
  const MapScenePlan plan = PlanMapScene(map, options.cell, options.rule);
  // The limit itself still passes. Possible links grow with the square of the count (1,000
  // waypoints make 499,500 pairs), so the plan is measured before any placing starts.
  if (plan.waypoints.size() > kMaxMapWaypoints) {
    ReportError(streams.err, options.mapPath + ": the rule " + WaypointRuleText(options.rule) +
                                 " gives " + std::to_string(plan.waypoints.size()) +
                                 " waypoints; at most " + std::to_string(kMaxMapWaypoints) +
                                 " are placed (every waypoint may link to every other)");
    return kExitFailure;
  }
  if (plan.obstacles.size() > kMaxMapObstacles) {
    ReportError(streams.err, options.mapPath + ": the map's borders make " +
                                 std::to_string(plan.obstacles.size()) + " obstacles; at most " +
                                 std::to_string(kMaxMapObstacles) + " are drawn");
    return kExitFailure;
  }
  if (!CheckFolder(options.folder, streams.err)) return kExitFailure;

  // A scene of its own, made by the effects of the editor's clicks.
  ObstacleSet obstacles;
  // The graph is built on obstacles, so obstacles is declared first and, with locals destroyed in
  // reverse order, outlives it.
  WaypointGraph graph{obstacles};
  // The total covers both kinds: 40 obstacles and 60 waypoints make 100 steps, against which the
  // running count from PlaceMapScene is shown.
  ProgressBar progress(streams.err, "import-map", plan.obstacles.size() + plan.waypoints.size(),
                       options.progress);
  PlaceMapScene(plan, obstacles, graph,
                [&progress](std::size_t done, std::size_t) { progress.Update(done); });
  progress.Finish();

  MadeSceneFiles files;
  // SaveMadeScene has already reported a failure on err, so only the exit status is left to give.
  if (!SaveMadeScene(graph, obstacles, options.folder, files, streams.err)) return kExitFailure;

  const std::string rule = WaypointRuleText(options.rule);
  if (options.json) {
    WriteJson(streams.out,
              {{"map", {{"file", options.mapPath}, {"width", map.width}, {"height", map.height},
                        {"cell", options.cell}}},
               {"rule", rule},
               {"graph", {{"file", files.graphPath}, {"waypoints", files.waypoints}, {"links", files.links}}},
               {"obstacles", {{"file", files.obstaclePath}, {"obstacles", files.obstacles}}}});
  } else {
    streams.out << files.WrittenText() << " from " << options.mapPath << " (" << map.width << "x"
                << map.height << " cells of " << options.cell << " pixels, waypoints by " << rule
                << ")\n";
  }
  return FinishOutput(streams);
}

void AddImportMapCommand(CommandLine& commands) {
  // Parsing writes into these options after this function has returned; the callback's copy of the
  // pointer keeps them alive until then.
  auto options = std::make_shared<ImportMapOptions>();
  CLI::App& command = commands.AddCommand(
      "import-map", "Make a grid map into a scene by the editor's clicks, into path.dat and obs.dat",
      [options, streams = commands.Streams(), terminal = commands.StderrIsTerminal()] {
        options->progress = terminal;
        return RunImportMap(*options, streams);
      });
  AddFileOption(command, "map", options->mapPath, "The map file (type octile)")
      ->type_name("FILE.map")
      ->required();
  AddCellSizeOption(command, options->cell);
  AddReadOption(
      command, "--waypoints",
      [options](const std::string& text) -> std::string {
        const std::optional<WaypointRule> rule = ParseWaypointRule(text);
        // A returned text refuses the argument and an empty one accepts it. The rule is stored
        // only on success, so a refused text leaves it unchanged.
        if (!rule) return "\"" + text + "\" is not corners, grid:K (K from 1 to " +
                          std::to_string(kMaxGridSide) + ") or none";
        options->rule = *rule;
        return {};
      },
      "Where the waypoints go: corners (the default), grid:K or none",
      "corners|grid:K|none");
  AddFolderOption(command, options->folder, "The folder to write to");
  AddJsonFlag(command, options->json);
}
