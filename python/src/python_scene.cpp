/*
 * Moves a scene between its two forms and keeps them in step. Loading and JSON import start from
 * file records and make a snapshot; a click or a save first builds the editor's scene from that
 * snapshot. A change drops the snapshot, and the next Snapshot() serialises the editor's scene and
 * parses the bytes again. So at least one of editor_ and snapshot_ is set at any time, and code
 * that drops the snapshot must have called Editor() before. mutex_ guards both pointers, while a
 * snapshot handed out is immutable and is read without the lock.
 */
#include "python_scene.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor/scene_folder.h"
#include "files/file_sink.h"
#include "files/graph_file.h"
#include "files/json/scene_json_reader.h"
#include "files/json/scene_json_writer.h"
#include "files/obstacle_file.h"
#include "files/scene_files.h"
#include "lab/record_of_file_id.h"
#include "scene/click_effects.h"

namespace {

constexpr char kUnnamed[] = "the scene";

}  // namespace

std::optional<std::size_t> SceneSnapshot::RecordOf(std::int32_t fileId) const {
  return RecordOfFileId(waypoints, fileId);
}

// The message starts with the snapshot's name, so it tells the graph file's path, or "the scene"
// when there is no file to name.
std::size_t SceneSnapshot::RecordOrThrow(std::int32_t fileId) const {
  if (const auto record = RecordOf(fileId)) return *record;
  throw SceneError{name + " has no waypoint with file id " + std::to_string(fileId)};
}

PythonScene::PythonScene()
    : snapshot_(std::make_shared<const SceneSnapshot>(std::vector<WaypointRecord>{},
                                                      std::vector<ObstacleRecord>{}, kUnnamed)) {}

PythonScene::PythonScene(std::shared_ptr<const SceneSnapshot> snapshot)
    : snapshot_(std::move(snapshot)) {}

std::unique_ptr<PythonScene> PythonScene::Load(const std::string& graphPath,
                                               const std::string& obstaclePath) {
  std::vector<WaypointRecord> waypoints;
  std::vector<ObstacleRecord> obstacles;
  std::string failures;
  // Gathers failures instead of throwing at the first, so that a bad graph file and a bad obstacle
  // file are reported together, one message per line.
  const auto note = [&failures](const FileResult& result) {
    if (result.status == FileStatus::Ok) return;
    failures += (failures.empty() ? "" : "\n") + result.message;
  };
  if (!graphPath.empty()) note(ReadGraphRecords(graphPath, waypoints));
  if (!obstaclePath.empty()) note(ReadObstacleRecords(obstaclePath, obstacles));
  if (!failures.empty()) throw SceneError{failures};
  // The name follows the graph file alone: a scene loaded from just an obstacle file is still
  // called "the scene".
  return std::make_unique<PythonScene>(std::make_shared<const SceneSnapshot>(
      std::move(waypoints), std::move(obstacles), graphPath.empty() ? kUnnamed : graphPath));
}

std::unique_ptr<PythonScene> PythonScene::FromJson(std::string_view text) {
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  std::size_t at = 0;
  // Hands the reader the text piece by piece and returns 0 once it is used up. Ten bytes asked for
  // four at a time come as 4, 4, 2 and then 0.
  const JsonSource source = [&](char* to, std::size_t size) {
    const std::size_t n = std::min(size, text.size() - at);
    std::memcpy(to, text.data() + at, n);
    at += n;
    return static_cast<std::ptrdiff_t>(n);
  };
  // The messages are import's, with the text in place of the file's name.
  switch (const SceneJsonError error = ReadSceneJson(source, graph, obstacles); error.fault) {
    case SceneJsonFault::None:
      break;
    case SceneJsonFault::Syntax:
      throw SceneError{"the text is not JSON: " + error.text};
    // Running out of memory is no fault of the text, so it leaves as bad_alloc, which pybind11
    // turns into MemoryError, and not as a SceneError.
    case SceneJsonFault::Memory:
      throw std::bad_alloc();
    case SceneJsonFault::Scene:
    case SceneJsonFault::Read:
      throw SceneError{"the JSON: " + error.text};
  }
  // JSON may hold obstacles without a graph; then there are no links to check, and the waypoint
  // list below stays empty.
  if (graph) {
    if (const FileResult checked = CheckGraphLinks(graph->records, kGraphFileName);
        checked.status != FileStatus::Ok)
      throw SceneError{"the JSON would make a damaged file: " + checked.message};
  }
  return std::make_unique<PythonScene>(std::make_shared<const SceneSnapshot>(
      graph ? std::move(graph->records) : std::vector<WaypointRecord>{},
      obstacles ? std::move(obstacles->records) : std::vector<ObstacleRecord>{}, kUnnamed));
}

std::unique_ptr<PythonScene> PythonScene::Generate(const ClickedSceneSetup& setup) {
  // No lock is taken here: the scene is not yet known to another thread.
  auto scene = std::make_unique<PythonScene>();
  EditorScene& editor = scene->Editor();
  MakeClickedScene(setup, editor.obstacles, editor.graph);
  // The snapshot still describes the empty scene that Editor() started from. Without the reset,
  // queries would find no waypoints.
  scene->snapshot_.reset();
  return scene;
}

// Takes no lock itself, because mutex_ is not recursive and ClickObstacle, ClickWaypoint and Save
// already hold it. Once made, the editor's scene is kept for good, so clicks add up. The snapshot
// read here cannot be null, since it is dropped only after this method has run.
EditorScene& PythonScene::Editor() {
  if (!editor_) {
    // As E loads the files into an empty scene: the obstacles appended, the graph's records
    // applied with fresh ids.
    editor_ = std::make_unique<EditorScene>();
    ApplyObstacleRecords(editor_->obstacles, snapshot_->obstacles);
    ApplyGraphRecords(editor_->graph, snapshot_->waypoints);
  }
  return *editor_;
}

void PythonScene::ClickObstacle(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                std::int32_t y2) {
  const std::lock_guard lock(mutex_);
  EditorScene& editor = Editor();
  PlaceObstacleEnd(editor.obstacles, x1, y1);
  PlaceObstacleEnd(editor.obstacles, x2, y2);
  // Drops just this object's reference. A query that still holds the old snapshot reads on
  // undisturbed.
  snapshot_.reset();
}

std::int32_t PythonScene::ClickWaypoint(std::int32_t x, std::int32_t y) {
  const std::lock_guard lock(mutex_);
  EditorScene& editor = Editor();
  const Waypoint* w = PlaceWaypoint(editor.graph, x, y);
  snapshot_.reset();
  // The waypoint belongs to the editor's graph, not to the snapshot, so w is still valid after the
  // reset.
  return w->id;
}

std::shared_ptr<const SceneSnapshot> PythonScene::Snapshot() {
  const std::lock_guard lock(mutex_);
  // An empty snapshot_ means a click or Generate has made editor_, which is why it is used below
  // without a check. The lock is held during the rebuild, so a second caller waits and then shares
  // the result.
  if (!snapshot_) {
    // The records of the files a save would write, read back by the files' own reader.
    std::vector<WaypointRecord> waypoints;
    std::vector<ObstacleRecord> obstacles;
    const std::vector<std::uint8_t> graphBytes = GraphFileBytes(editor_->graph);
    const std::vector<std::uint8_t> obstacleBytes = ObstacleFileBytes(editor_->obstacles);
    const FileResult graph = ParseGraphRecords(graphBytes, kGraphFileName, waypoints);
    const FileResult obstacle = ParseObstacleRecords(obstacleBytes, kObstacleFileName, obstacles);
    if (graph.status != FileStatus::Ok || obstacle.status != FileStatus::Ok)
      throw SceneError{graph.status != FileStatus::Ok ? graph.message : obstacle.message};
    // A scene read from a file loses the file's name here: after a click, its records are no
    // longer those of that file.
    snapshot_ = std::make_shared<const SceneSnapshot>(std::move(waypoints), std::move(obstacles),
                                                      kUnnamed);
  }
  return snapshot_;
}

FileResult PythonScene::Save(const std::string& folder, std::size_t& waypoints,
                             std::size_t& links, std::size_t& obstacles, std::string& graphPath,
                             std::string& obstaclePath) {
  const std::lock_guard lock(mutex_);
  // A scene that was never clicked gets its editor's form here too. The snapshot stays, as nothing
  // has been changed.
  const EditorScene& editor = Editor();
  const SceneFolder files(folder);
  graphPath = files.FilePath(kGraphFileName);
  obstaclePath = files.FilePath(kObstacleFileName);
  // The paths and counts are filled in before writing, so they are set even when the save fails.
  waypoints = editor.graph.items.size();
  links = 0;
  // Links are counted at the waypoint that holds them: two waypoints linked both ways count as
  // two.
  for (const auto& w : editor.graph.items) links += w->links.items.size();
  obstacles = editor.obstacles.items.size();
  return SaveSceneFiles(editor.graph, editor.obstacles, graphPath, obstaclePath);
}

std::string PythonScene::ToJson() {
  // Snapshot() takes the lock itself; locking mutex_ here as well would deadlock.
  const std::shared_ptr<const SceneSnapshot> snapshot = Snapshot();
  StoredGraph graph;
  graph.count = static_cast<std::int32_t>(snapshot->waypoints.size());
  graph.records = snapshot->waypoints;
  // The counts are derived from the records so that they agree: three records with 2, 0 and 3
  // links give count 3 and linkCounts 2, 0, 3.
  for (const WaypointRecord& r : graph.records)
    graph.linkCounts.push_back(static_cast<std::int32_t>(r.links.size()));
  StoredObstacles obstacles;
  obstacles.count = static_cast<std::int32_t>(snapshot->obstacles.size());
  obstacles.records = snapshot->obstacles;
  const std::vector<std::uint8_t> bytes =
      BytesOf([&](FileSink& sink) { WriteSceneJson(sink, &graph, &obstacles); });
  return std::string(bytes.begin(), bytes.end());
}
