/*
 * Saves a scene into a folder and records the paths and counts that WrittenText puts into words.
 */
#include "made_scene.h"

#include "editor/scene_folder.h"
#include "files/scene_files.h"
#include "lab/number_text.h"
#include "tools/tool_streams.h"

bool SaveMadeScene(const WaypointGraph& graph, const ObstacleSet& obstacles,
                   const std::string& folder, MadeSceneFiles& files, std::ostream& err) {
  const SceneFolder scene(folder);
  files.graphPath = scene.FilePath(kGraphFileName);
  files.obstaclePath = scene.FilePath(kObstacleFileName);
  files.waypoints = graph.items.size();
  files.links = 0;
  // Links are counted per waypoint list, so one that stands in two lists counts twice.
  for (const auto& w : graph.items) files.links += w->links.items.size();
  files.obstacles = obstacles.items.size();
  const FileResult saved = SaveSceneFiles(graph, obstacles, files.graphPath, files.obstaclePath);
  // A message may come with a successful save, so reporting does not decide the result. After a
  // failure, files still holds the intended paths and counts.
  if (!saved.message.empty()) ReportError(err, saved.message);
  return saved.Succeeded();
}

std::string MadeSceneFiles::WrittenText() const {
  return "wrote " + graphPath + " (" + Counted(waypoints, "waypoint") + ", " +
         Counted(links, "link") + ") and " + obstaclePath + " (" + Counted(obstacles, "obstacle") +
         ")";
}
