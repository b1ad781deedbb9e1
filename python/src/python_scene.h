#pragma once
// A scene as the Python module holds it. Two forms, each made from the other when needed:
//   - the editor's scene (obstacles and graph) as E and the clicks leave it, which clicks change
//     and save writes, as the editor's W does;
//   - a snapshot: the records the scene's files hold (as read, until the first click; after one,
//     as a save would write them) and the lab's scene loaded from them as the editor loads files,
//     which every query reads. A query on a snapshot is the tool's query on those files.
// A query keeps its snapshot while it runs, so a click from another Python thread meanwhile
// changes only the editor's scene and the next snapshot.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/obstacle_record.h"
#include "files/waypoint_record.h"
#include "lab/lab_scene.h"
#include "scene/generator/clicked_scene.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

struct SceneSnapshot {
  SceneSnapshot(std::vector<WaypointRecord> waypointRecords,
                std::vector<ObstacleRecord> obstacleRecords, std::string name)
      : waypoints(std::move(waypointRecords)),
        obstacles(std::move(obstacleRecords)),
        name(std::move(name)),
        scene(waypoints, obstacles) {}

  // The record a file id names (the last one with it, as links resolve), or none.
  std::optional<std::size_t> RecordOf(std::int32_t fileId) const;
  // The record index of the file id, or the message the tool gives for an unknown one.
  std::size_t RecordOrThrow(std::int32_t fileId) const;

  const std::vector<WaypointRecord> waypoints;
  const std::vector<ObstacleRecord> obstacles;
  // What messages call the graph: the file it was read from, or "the scene".
  const std::string name;
  const LabScene scene;
};

// The editor's objects of a scene.
struct EditorScene {
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
};

// A failure with the tool's message: raised in Python as quorvane.Error.
struct SceneError {
  std::string message;
};

class PythonScene {
 public:
  // An empty scene.
  PythonScene();
  explicit PythonScene(std::shared_ptr<const SceneSnapshot> snapshot);

  // The files' records, read and checked by the editor's readers; an empty path is not read.
  // Throws SceneError with every file's message when any is missing, unreadable or damaged.
  static std::unique_ptr<PythonScene> Load(const std::string& graphPath,
                                           const std::string& obstaclePath);
  // The scene of JSON made by export (or to_json); throws SceneError where the JSON is no
  // scene, or its graph would be a damaged file.
  static std::unique_ptr<PythonScene> FromJson(std::string_view text);
  // generate's scene of the setup.
  static std::unique_ptr<PythonScene> Generate(const ClickedSceneSetup& setup);

  // The editor's clicks: in obstacle mode at both ends, and in point mode (the new waypoint's
  // id, the id a save writes).
  void ClickObstacle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  std::int32_t ClickWaypoint(std::int32_t x, std::int32_t y);

  // The scene every query reads.
  std::shared_ptr<const SceneSnapshot> Snapshot();

  // Writes path.dat and obs.dat into the folder, both or neither, as W writes the editor's
  // scene. The result's message is empty, or says the files were written in place.
  FileResult Save(const std::string& folder, std::size_t& waypoints, std::size_t& links,
                  std::size_t& obstacles, std::string& graphPath, std::string& obstaclePath);

  // The scene's files as JSON (as export prints them).
  std::string ToJson();

 private:
  // The editor's scene, made from the snapshot as E loads it the first time a click needs it.
  EditorScene& Editor();

  std::mutex mutex_;
  std::unique_ptr<EditorScene> editor_;
  std::shared_ptr<const SceneSnapshot> snapshot_;
};
