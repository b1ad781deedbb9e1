/*
 * Makes a random scene in memory from a seed, saves it to a folder and tells what was written. The
 * folder is checked first, so that a long generation is not spent on a folder that cannot be used.
 * SaveMadeScene fills in the paths and counts that both the JSON and the text report.
 */
#include "tools/generate_command.h"

#include <limits>

#include "scene/generator/clicked_scene.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "tools/progress_bar.h"
#include "command_line.h"
#include "made_scene.h"
#include "option_kinds.h"

int RunGenerate(const GenerateOptions& options, ToolStreams streams) {
  if (!CheckFolder(options.folder, streams.err)) return kExitFailure;

  // A scene of its own, made by the effects of the editor's clicks.
  const ClickedSceneSetup& setup = options.scene;
  ObstacleSet obstacles;
  // The graph is built on the obstacle set, so the set is declared first and outlives it.
  WaypointGraph graph{obstacles};
  // Both counts are widened before the addition, so the sum cannot overflow their own type. 20
  // obstacles and 100 waypoints make a bar of 120 steps.
  const std::uint64_t total =
      static_cast<std::uint64_t>(setup.obstacles) + static_cast<std::uint64_t>(setup.waypoints);
  ProgressBar progress(streams.err, "generate", total, options.progress);
  std::uint64_t done = 0;
  MakeClickedScene(setup, obstacles, graph, [&] { progress.Update(++done); });
  // The bar is ended before the save, which may report an error on the same stream.
  progress.Finish();

  MadeSceneFiles files;
  if (!SaveMadeScene(graph, obstacles, options.folder, files, streams.err)) return kExitFailure;

  if (options.json) {
    WriteJson(streams.out,
              {{"graph", {{"file", files.graphPath}, {"waypoints", files.waypoints}, {"links", files.links}}},
               {"obstacles", {{"file", files.obstaclePath}, {"obstacles", files.obstacles}}},
               {"seed", setup.seed}});
  } else {
    streams.out << files.WrittenText() << " from seed " << setup.seed << '\n';
  }
  return FinishOutput(streams);
}

void AddGenerateCommand(CommandLine& commands) {
  auto options = std::make_shared<GenerateOptions>();
  CLI::App& generate = commands.AddCommand(
      "generate", "Make a random scene by the editor's clicks, into path.dat and obs.dat",
      [options, streams = commands.Streams(), terminal = commands.StderrIsTerminal()] {
        // No option sets this: the bar depends on whether err is a terminal, which was captured
        // when the command was added.
        options->progress = terminal;
        return RunGenerate(*options, streams);
      });
  AddWholeNumberOption(generate, "--waypoints", options->scene.waypoints, 0,
                       kMaxGeneratedWaypoints, "How many waypoints")
      ->required();
  AddWholeNumberOption(generate, "--obstacles", options->scene.obstacles, 0,
                       kMaxGeneratedObstacles, "How many obstacles")
      ->required();
  // The bounds span the whole of std::uint64_t, so no seed of that type is out of range.
  AddWholeNumberOption(generate, "--seed", options->scene.seed, std::uint64_t{0},
                       std::numeric_limits<std::uint64_t>::max(), "The seed of the random numbers")
      ->type_name("S")
      ->required();
  AddClientSizeOption(generate, "--size", options->scene.width, options->scene.height,
                      "The client area the clicks fall in, WxH (default 800x600)");
  AddFolderOption(generate, options->folder, "The folder to write to");
  AddJsonFlag(generate, options->json);
}
