#include "editor/editor_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "files/scene_files.h"
#include "platform/clock.h"
#include "platform/window_system.h"
#include "scene/click_effects.h"

namespace {

// The command keys in the order they are polled.
constexpr int kCommandKeys[] = {'O', 'P', 'S', 'V', 'W', 'E'};

bool IsKeyDown(int key) {
  return (static_cast<unsigned>(static_cast<WORD>(GetKeyState(key))) & 0xF0u) != 0;
}

void SetStatusText(EditorState& state, const char* text) {
  std::memset(state.statusText, 0, sizeof state.statusText);
  std::snprintf(state.statusText, sizeof state.statusText, "%s", text);
}

// A failure is shown on the status line and written to standard error.
void ReportFailure(EditorState& state, const std::string& message) {
  SetStatusText(state, message.c_str());
  std::fprintf(stderr, "quorvane: %s\n", message.c_str());
}

void SwitchModeO(EditorState& state) {
  state.mode = state.mode == EditMode::Obstacles ? EditMode::Points : EditMode::Obstacles;
}

void SwitchModeP(EditorState& state) {
  state.mode = state.mode == EditMode::Points ? EditMode::Obstacles : EditMode::Points;
}

void SwitchModeS(EditorState& state) {
  state.mode = state.mode == EditMode::Endpoints ? EditMode::Points : EditMode::Endpoints;
}

// Drops every reference to the waypoint about to be destroyed.
void ForgetWaypoint(RouteSearch& search, const Waypoint* w) {
  if (search.start == w) search.start = nullptr;
  if (search.goal == w) search.goal = nullptr;
  for (const auto& step : search.routeList.items) {
    if (step->waypoint == w) {
      search.ClearRoute();
      break;
    }
  }
}

void ActOnKey(int key, const EditorScene& scene, const SceneFolder& folder) {
  EditorState& state = scene.editorState;
  switch (key) {
    case 'O': SwitchModeO(state); break;
    case 'P': SwitchModeP(state); break;
    case 'S': SwitchModeS(state); break;
    case 'V': state.optimize = !state.optimize; break;
    case 'W': SaveScene(scene, folder); break;
    case 'E': LoadScene(scene, folder); break;
  }
}

// Runs the waits of state.keyWaits, the newest first: each dispatches the messages that arrive
// until its key is released, and a key-down among them that acts adds its wait on top
// (HandleKeyDown) rather than running one inside this. A wait that ends on top of another
// repaints window, as the caller of the HandleKeyDown it would have nested in would on its
// return. The quit message ends the newest wait and is posted again, for the ones under it and
// the main loop to take in turn.
void WaitForReleases(HWND window, EditorState& state) {
  while (state.keyWaitDepth > 0) {
    bool released = !IsKeyDown(state.keyWaits[state.keyWaitDepth - 1]);
    if (!released) {
      MSG message;
      if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        WaitMessage();
        continue;
      }
      if (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        continue;
      }
      PostQuitMessage(static_cast<int>(message.wParam));
    }
    --state.keyWaitDepth;
    if (state.keyWaitDepth > 0) InvalidateRect(window, nullptr, TRUE);
  }
}

void PickEndpointAndSearch(std::int32_t x, std::int32_t y, const EditorScene& scene) {
  EditorState& state = scene.editorState;
  RouteSearch& search = scene.routeSearch;
  Waypoint* w =
      scene.waypointGraph.FindNearest({static_cast<float>(x), 0.0f, static_cast<float>(y)});
  if (w == nullptr) return;
  if (state.endpointToggle == 0) {
    search.start = w;
    state.endpointToggle = 1;
  } else {
    search.goal = w;
    state.endpointToggle = 0;
  }
  const DWORD t0 = timeGetTime();
  search.FindRoute();
  if (state.optimize) search.ShortenRoute();
  const DWORD t1 = timeGetTime();
  std::memset(state.statusText, 0, sizeof state.statusText);
  std::snprintf(state.statusText, sizeof state.statusText, "%d ms elapsed",
                static_cast<int>(static_cast<std::int32_t>(t1 - t0)));
}

}  // namespace

void SaveScene(const EditorScene& scene, const SceneFolder& folder) {
  // Both files or neither: a failure leaves the pair on disk as it was.
  const FileResult saved =
      SaveSceneFiles(scene.waypointGraph, scene.obstacleSet, folder.FilePath(kGraphFileName),
                     folder.FilePath(kObstacleFileName));
  if (!saved.message.empty()) ReportFailure(scene.editorState, saved.message);
}

void ReportFilesNotKept(const EditorScene& scene, const char* text) {
  ReportFailure(scene.editorState, text != nullptr ? text : "");
}

// Reads and checks both files first. A damaged or unreadable file, or a missing path.dat (there
// is no saved scene to load), leaves the scene exactly as it was and says so, with the byte a
// damaged file breaks at or the system's reason, as the tool reports them; a missing obs.dat
// beside a sound path.dat adds no obstacles.
void LoadScene(const EditorScene& scene, const SceneFolder& folder) {
  std::vector<ObstacleRecord> obstacles;
  std::vector<WaypointRecord> waypoints;
  const FileResult obstacleResult =
      ReadObstacleRecords(folder.FilePath(kObstacleFileName), obstacles);
  const FileResult graphResult = ReadGraphRecords(folder.FilePath(kGraphFileName), waypoints);
  std::string refused;
  for (const FileResult* result : {&obstacleResult, &graphResult}) {
    const bool graph = result == &graphResult;
    if (result->status == FileStatus::Ok) continue;
    if (result->status == FileStatus::Missing && !graph) continue;
    std::fprintf(stderr, "quorvane: %s\n", result->message.c_str());
    if (!refused.empty()) refused += " and ";
    refused += graph ? kGraphFileName : kObstacleFileName;
    switch (result->status) {
      case FileStatus::Damaged:
        refused += " is damaged";
        if (result->offset >= 0) refused += " at byte " + std::to_string(result->offset);
        break;
      case FileStatus::Missing:
        refused += " is missing";
        break;
      default:
        refused += " could not be read";
        if (!result->reason.empty()) refused += ": " + result->reason;
    }
  }
  if (!refused.empty()) {
    SetStatusText(scene.editorState, (refused + ": nothing loaded").c_str());
    return;
  }

  RouteSearch& search = scene.routeSearch;
  search.ClearRoute();
  search.ClearVisited();
  // Every waypoint is about to go, so neither endpoint may be followed again.
  search.start = nullptr;
  search.goal = nullptr;
  scene.waypointGraph.Clear();
  ApplyObstacleRecords(scene.obstacleSet, obstacles);
  ApplyGraphRecords(scene.waypointGraph, waypoints);
}

bool HandleKeyDown(HWND window, const EditorScene& scene, const SceneFolder& folder) {
  for (int key : kCommandKeys) {
    if (!IsKeyDown(key)) continue;
    ActOnKey(key, scene, folder);
    EditorState& state = scene.editorState;
    if (state.keyWaitDepth >= kMaxNestedKeyWaits) return true;
    state.keyWaits[state.keyWaitDepth++] = key;
    // A wait already runs (this key-down came from its dispatch: while a dialog runs, this
    // window takes no keys): it takes this key's wait on top of its own.
    if (state.keyWaitDepth > 1) return false;
    WaitForReleases(window, state);
    return true;
  }
  return false;
}

void HandleLeftClick(std::int32_t x, std::int32_t y, const EditorScene& scene) {
  switch (scene.editorState.mode) {
    case EditMode::Obstacles:
      PlaceObstacleEnd(scene.obstacleSet, x, y);
      break;
    case EditMode::Points:
      PlaceWaypoint(scene.waypointGraph, x, y);
      break;
    case EditMode::Endpoints:
      PickEndpointAndSearch(x, y, scene);
      break;
  }
}

void HandleRightClick(std::int32_t x, std::int32_t y, const EditorScene& scene) {
  switch (scene.editorState.mode) {
    case EditMode::Obstacles:
      scene.obstacleSet.RemoveLast();
      break;
    case EditMode::Points: {
      const Vec3 position{static_cast<float>(x), 0.0f, static_cast<float>(y)};
      if (const Waypoint* w = scene.waypointGraph.FindNearest(position)) {
        ForgetWaypoint(scene.routeSearch, w);
      }
      scene.waypointGraph.RemoveNearest(position);
      break;
    }
    case EditMode::Endpoints:
      break;
  }
}
