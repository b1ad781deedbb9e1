#include "made_scene.h"

#include "editor/scene_folder.h"
#include "files/scene_files.h"
#include "tools/tool_streams.h"

bool SaveMadeScene(const WaypointGraph& graph, const ObstacleSet& obstacles,
                   const std::string& folder, MadeSceneFiles& files, std::ostream& err) {
  const SceneFolder scene(folder);
  files.graphPath = scene.FilePath(kGraphFileName);
  files.obstaclePath = scene.FilePath(kObstacleFileName);
  const FileResult saved = SaveSceneFiles(graph, obstacles, files.graphPath, files.obstaclePath);
  if (!saved.message.empty()) ReportError(err, saved.message);
  return saved.Succeeded();
}
