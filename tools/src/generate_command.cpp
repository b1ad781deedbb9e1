#include "tools/generate_command.h"

#include <filesystem>

#include "editor/editor_commands.h"
#include "editor/scene_objects.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "tools/number_text.h"
#include "tools/progress_bar.h"
#include "tools/scene_input.h"
#include "scene_random.h"

namespace {

// Reports a failed write; a file rewritten in place is saved, with a note.
bool Saved(const FileResult& result, std::ostream& err) {
  if (!result.message.empty()) ReportError(err, result.message);
  return result.Succeeded();
}

}  // namespace

int RunGenerate(const GenerateOptions& options, ToolStreams streams) {
  if (!CheckFolder(options.folder, streams.err)) return kExitFailure;

  ResetSceneObjects();
  SceneRandom random(options.seed);
  auto click = [&] {
    const auto x =
        static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(options.width)));
    const auto y =
        static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(options.height)));
    HandleLeftClick(x, y);
  };
  const std::uint64_t total =
      static_cast<std::uint64_t>(options.obstacles) + static_cast<std::uint64_t>(options.waypoints);
  ProgressBar progress(streams.err, "generate", total, options.progress);
  std::uint64_t done = 0;
  // The mode keys' effect, set directly: no key is pressed in this run.
  editorState.mode = EditMode::Obstacles;
  for (std::int32_t i = 0; i < options.obstacles; ++i) {
    click();
    click();
    progress.Update(++done);
  }
  editorState.mode = EditMode::Points;
  for (std::int32_t i = 0; i < options.waypoints; ++i) {
    click();
    progress.Update(++done);
  }
  progress.Finish();

  std::size_t links = 0;
  for (const auto& w : waypointGraph.items) links += w->links.items.size();
  const std::string graphPath = InFolder(options.folder, kGraphFileName);
  const std::string obstaclePath = InFolder(options.folder, kObstacleFileName);
  // Both are tried, in the editor's order, whatever happens to the first.
  const bool graphSaved = Saved(WriteGraphFile(waypointGraph, graphPath), streams.err);
  const bool obstaclesSaved = Saved(WriteObstacleFile(obstacleSet, obstaclePath), streams.err);
  ResetSceneObjects();
  if (!graphSaved || !obstaclesSaved) return kExitFailure;

  if (options.json) {
    WriteJson(streams.out,
              {{"graph", {{"file", graphPath}, {"waypoints", options.waypoints}, {"links", links}}},
               {"obstacles", {{"file", obstaclePath}, {"obstacles", options.obstacles}}},
               {"seed", options.seed}});
  } else {
    streams.out << "wrote " << graphPath << " (" << Counted(options.waypoints, "waypoint") << ", "
                << Counted(links, "link") << ") and " << obstaclePath << " ("
                << Counted(options.obstacles, "obstacle") << ") from seed " << options.seed << '\n';
  }
  return FinishOutput(streams);
}
