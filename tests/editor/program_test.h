#pragma once
// Runs the whole editor, window and message loop, on the headless back end. EditorTest runs an
// editor over a scene of its own that saves to and loads from a fresh folder of its own, with
// the process's working folder left alone; ProgramTest runs the program itself (WinMain over
// its static scene objects, in the working folder), from start-up state in a fresh working
// folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/main_window.h"
#include "platform/entry_point.h"
#include "platform/headless_backend.h"
#include "tests/files/file_test_support.h"
#include "tests/scene/link_view.h"

// Starts a headless back end for a run of the editor and stops it again when it goes; the back
// end stays after the run for looking at what was shown.
class HeadlessRuns {
 public:
  ~HeadlessRuns() { Stop(); }

  HeadlessBackend& Start(HeadlessScript script, HeadlessOptions options) {
    Stop();
    backend = std::make_unique<HeadlessBackend>(std::move(script), options);
    backend->Start();
    return *backend;
  }
  void Stop() {
    if (backend) backend->Stop();
  }

  std::unique_ptr<HeadlessBackend> backend;
};

class EditorTest : public ::testing::Test {
 protected:
  // Runs the editor over script and returns what RunEditor returned.
  int Run(HeadlessScript script, HeadlessOptions options = {}) {
    runs.Start(std::move(script), options);
    backend = runs.backend.get();
    return RunEditor(ProgramInstance(), SW_SHOWDEFAULT, editor);
  }

  HWND MainWindow() const { return backend->WindowAt(0); }
  // The path of a file in the editor's folder.
  std::string File(const std::string& name) const { return folder / name; }

  TestFolder folder;
  SceneObjects scene;
  Editor editor{scene, SceneFolder(folder.path), {}};
  // The scene's objects by the names the program's static ones have.
  ObstacleSet& obstacleSet = scene.obstacleSet;
  RouteSearch& routeSearch = scene.routeSearch;
  WaypointGraph& waypointGraph = scene.waypointGraph;
  EditorState& editorState = scene.editorState;
  HeadlessRuns runs;
  HeadlessBackend* backend = nullptr;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    ResetScene(ProgramScene());
  }

  void TearDown() override {
    runs.Stop();
    std::filesystem::current_path(previousFolder);
    ResetScene(ProgramScene());
  }

  // Runs the program over script and returns what WinMain returned.
  int Run(HeadlessScript script, HeadlessOptions options = {}) {
    runs.Start(std::move(script), options);
    backend = runs.backend.get();
    char commandLine[] = "";
    return WinMain(ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
  }

  HWND MainWindow() const { return backend->WindowAt(0); }

  std::filesystem::path previousFolder;
  TestFolder folder;
  HeadlessRuns runs;
  HeadlessBackend* backend = nullptr;
};

inline std::vector<std::int32_t> WaypointIds(const WaypointGraph& graph) {
  std::vector<std::int32_t> ids;
  for (const auto& w : graph.items) ids.push_back(w->id);
  return ids;
}

// The waypoint ids the current route stands on, start first.
inline std::vector<std::int32_t> RouteIds(const RouteSearch& search) {
  std::vector<std::int32_t> ids;
  for (const auto& step : search.routeList.items) ids.push_back(step->waypoint->id);
  return ids;
}
