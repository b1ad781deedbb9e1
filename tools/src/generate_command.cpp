#include "tools/generate_command.h"

#include <limits>
#include <utility>

#include "editor/scene_folder.h"
#include "files/scene_files.h"
#include "scene/click_effects.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "tools/progress_bar.h"
#include "command_line.h"
#include "made_scene.h"
#include "option_kinds.h"
#include "scene_random.h"

int RunGenerate(const GenerateOptions& options, ToolStreams streams) {
  if (!CheckFolder(options.folder, streams.err)) return kExitFailure;

  // A scene of its own, made by the effects of the editor's clicks.
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  SceneRandom random(options.seed);
  // The next click's client point: x, then y.
  auto nextClick = [&] {
    const auto x =
        static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(options.width)));
    const auto y =
        static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(options.height)));
    return std::pair{x, y};
  };
  const std::uint64_t total =
      static_cast<std::uint64_t>(options.obstacles) + static_cast<std::uint64_t>(options.waypoints);
  ProgressBar progress(streams.err, "generate", total, options.progress);
  std::uint64_t done = 0;
  for (std::int32_t i = 0; i < options.obstacles; ++i) {
    for (int end = 0; end < 2; ++end) {
      const auto [x, y] = nextClick();
      PlaceObstacleEnd(obstacles, x, y);
    }
    progress.Update(++done);
  }
  for (std::int32_t i = 0; i < options.waypoints; ++i) {
    const auto [x, y] = nextClick();
    PlaceWaypoint(graph, x, y);
    progress.Update(++done);
  }
  progress.Finish();

  MadeSceneFiles files;
  if (!SaveMadeScene(graph, obstacles, options.folder, files, streams.err)) return kExitFailure;

  if (options.json) {
    WriteJson(streams.out,
              {{"graph", {{"file", files.graphPath}, {"waypoints", files.waypoints}, {"links", files.links}}},
               {"obstacles", {{"file", files.obstaclePath}, {"obstacles", files.obstacles}}},
               {"seed", options.seed}});
  } else {
    streams.out << files.WrittenText() << " from seed " << options.seed << '\n';
  }
  return FinishOutput(streams);
}

void AddGenerateCommand(CommandLine& commands) {
  auto options = std::make_shared<GenerateOptions>();
  CLI::App& generate = commands.AddCommand(
      "generate", "Make a random scene by the editor's clicks, into path.dat and obs.dat",
      [options, streams = commands.Streams(), terminal = commands.StderrIsTerminal()] {
        options->progress = terminal;
        return RunGenerate(*options, streams);
      });
  AddWholeNumberOption(generate, "--waypoints", options->waypoints, 0, kMaxGeneratedWaypoints,
                       "How many waypoints")
      ->required();
  AddWholeNumberOption(generate, "--obstacles", options->obstacles, 0, kMaxGeneratedObstacles,
                       "How many obstacles")
      ->required();
  AddWholeNumberOption(generate, "--seed", options->seed, std::uint64_t{0},
                       std::numeric_limits<std::uint64_t>::max(), "The seed of the random numbers")
      ->type_name("S")
      ->required();
  AddClientSizeOption(generate, "--size", options->width, options->height,
                      "The client area the clicks fall in, WxH (default 800x600)");
  AddFolderOption(generate, options->folder, "The folder to write to");
  AddJsonFlag(generate, options->json);
}
