/*
 * Saves the graph and obstacle files through one SaveFiles call, from a live scene or from stored
 * records. The contents are functions that refer to the caller's data, which must stay alive and
 * unchanged during that call.
 */
#include "files/scene_files.h"

#include <vector>

#include "files/file_io.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"

FileResult SaveSceneFiles(const WaypointGraph& graph, const ObstacleSet& obstacles,
                          const std::string& graphPath, const std::string& obstaclePath) {
  const FileToSave files[] = {
      {graphPath, [&](FileSink& sink) { AppendGraphFile(sink, graph); }},
      {obstaclePath, [&](FileSink& sink) { AppendObstacleFile(sink, obstacles); }},
  };
  return SaveFiles(files);
}

FileResult SaveStoredScene(const StoredGraph* graph, const StoredObstacles* obstacles,
                           const std::string& graphPath, const std::string& obstaclePath) {
  std::vector<FileToSave> files;
  // A null pointer leaves its file out; with both null, SaveFiles gets an empty list.
  if (graph != nullptr) {
    files.push_back({graphPath, [graph](FileSink& sink) { AppendStoredGraph(sink, *graph); }});
  }
  if (obstacles != nullptr) {
    files.push_back(
        {obstaclePath, [obstacles](FileSink& sink) { AppendStoredObstacles(sink, *obstacles); }});
  }
  return SaveFiles(files);
}
