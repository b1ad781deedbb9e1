#include "editor/editor_commands.h"

#include <cstdio>
#include <cstring>

#include "editor/scene_objects.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "platform/clock.h"
#include "platform/window_system.h"

namespace {

constexpr char kGraphFileName[] = "path.dat";
constexpr char kObstacleFileName[] = "obs.dat";

// The command keys in the order they are polled.
constexpr int kCommandKeys[] = {'O', 'P', 'S', 'V', 'W', 'E'};

int keyWaitDepth = 0;

bool IsKeyDown(int key) {
  return (static_cast<unsigned>(static_cast<WORD>(GetKeyState(key))) & 0xF0u) != 0;
}

void SetStatusText(const char* text) {
  std::memset(editorState.statusText, 0, sizeof editorState.statusText);
  std::snprintf(editorState.statusText, sizeof editorState.statusText, "%s", text);
}

// A failure is shown on the status line and written to standard error.
void ReportFailure(const std::string& message) {
  SetStatusText(message.c_str());
  std::fprintf(stderr, "quorvane: %s\n", message.c_str());
}

void SwitchModeO() {
  editorState.mode = editorState.mode == EditMode::Obstacles ? EditMode::Points
                                                             : EditMode::Obstacles;
}

void SwitchModeP() {
  editorState.mode = editorState.mode == EditMode::Points ? EditMode::Obstacles : EditMode::Points;
}

void SwitchModeS() {
  editorState.mode = editorState.mode == EditMode::Endpoints ? EditMode::Points
                                                             : EditMode::Endpoints;
}

// Writes path.dat, then obs.dat; both are tried, and what did not go as planned is reported.
void SaveScene() {
  const FileResult graph = WriteGraphFile(waypointGraph, kGraphFileName);
  const FileResult obstacles = WriteObstacleFile(obstacleSet, kObstacleFileName);
  std::string report;
  for (const FileResult* result : {&graph, &obstacles}) {
    if (result->status == FileStatus::Ok) continue;
    if (!report.empty()) report += "; ";
    report += result->message;
  }
  if (!report.empty()) ReportFailure(report);
}

// Drops every reference to the waypoint about to be destroyed.
void ForgetWaypoint(const Waypoint* w) {
  if (routeSearch.start == w) routeSearch.start = nullptr;
  if (routeSearch.goal == w) routeSearch.goal = nullptr;
  for (const auto& step : routeSearch.routeList.items) {
    if (step->waypoint == w) {
      routeSearch.ClearRoute();
      break;
    }
  }
}

// Reads and checks both files first; a damaged or unreadable one leaves the scene exactly as it
// was. A missing file loads nothing of its own, as a file that cannot be opened always did.
void LoadScene() {
  std::vector<ObstacleRecord> obstacles;
  std::vector<WaypointRecord> waypoints;
  const FileResult obstacleResult = ReadObstacleRecords(kObstacleFileName, obstacles);
  const FileResult graphResult = ReadGraphRecords(kGraphFileName, waypoints);
  std::string refused;
  for (const FileResult* result : {&obstacleResult, &graphResult}) {
    if (result->status == FileStatus::Ok || result->status == FileStatus::Missing) continue;
    std::fprintf(stderr, "quorvane: %s\n", result->message.c_str());
    if (!refused.empty()) refused += " and ";
    refused += result == &graphResult ? kGraphFileName : kObstacleFileName;
    refused += result->status == FileStatus::Damaged ? " is damaged" : " could not be read";
  }
  if (!refused.empty()) {
    SetStatusText((refused + ": nothing loaded").c_str());
    return;
  }

  routeSearch.ClearRoute();
  routeSearch.ClearVisited();
  // Every waypoint is about to go, so neither endpoint may be followed again.
  routeSearch.start = nullptr;
  routeSearch.goal = nullptr;
  waypointGraph.Clear();
  ApplyObstacleRecords(obstacleSet, obstacles);
  ApplyGraphRecords(waypointGraph, waypoints);
}

void ActOnKey(int key) {
  switch (key) {
    case 'O': SwitchModeO(); break;
    case 'P': SwitchModeP(); break;
    case 'S': SwitchModeS(); break;
    case 'V': editorState.optimize = !editorState.optimize; break;
    case 'W': SaveScene(); break;
    case 'E': LoadScene(); break;
  }
}

// Dispatches the messages that arrive until key is released. Ends early, posting the quit
// message again, when it takes the quit message.
void WaitForRelease(int key) {
  while (IsKeyDown(key)) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      WaitMessage();
      continue;
    }
    if (!GetMessageA(&message, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void PickEndpointAndSearch(std::int32_t x, std::int32_t y) {
  Waypoint* w = waypointGraph.FindNearest({static_cast<float>(x), 0.0f, static_cast<float>(y)});
  if (w == nullptr) return;
  if (editorState.endpointToggle == 0) {
    routeSearch.start = w;
    editorState.endpointToggle = 1;
  } else {
    routeSearch.goal = w;
    editorState.endpointToggle = 0;
  }
  const DWORD t0 = timeGetTime();
  routeSearch.FindRoute();
  if (editorState.optimize) routeSearch.ShortenRoute();
  const DWORD t1 = timeGetTime();
  std::memset(editorState.statusText, 0, sizeof editorState.statusText);
  std::snprintf(editorState.statusText, sizeof editorState.statusText, "%d ms elapsed",
                static_cast<int>(static_cast<std::int32_t>(t1 - t0)));
}

}  // namespace

bool HandleKeyDown() {
  for (int key : kCommandKeys) {
    if (!IsKeyDown(key)) continue;
    ActOnKey(key);
    if (keyWaitDepth < kMaxNestedKeyWaits) {
      ++keyWaitDepth;
      WaitForRelease(key);
      --keyWaitDepth;
    }
    return true;
  }
  return false;
}

void HandleLeftClick(std::int32_t x, std::int32_t y) {
  switch (editorState.mode) {
    case EditMode::Obstacles:
      obstacleSet.PlaceSegmentPoint(static_cast<float>(x), static_cast<float>(y));
      break;
    case EditMode::Points: {
      Waypoint* w =
          waypointGraph.AddWaypoint({static_cast<float>(x), 0.0f, static_cast<float>(y)});
      waypointGraph.RebuildLinks(w);
      break;
    }
    case EditMode::Endpoints:
      PickEndpointAndSearch(x, y);
      break;
  }
}

void HandleRightClick(std::int32_t x, std::int32_t y) {
  switch (editorState.mode) {
    case EditMode::Obstacles:
      obstacleSet.RemoveLast();
      break;
    case EditMode::Points: {
      const Vec3 position{static_cast<float>(x), 0.0f, static_cast<float>(y)};
      if (const Waypoint* w = waypointGraph.FindNearest(position)) ForgetWaypoint(w);
      waypointGraph.RemoveNearest(position);
      break;
    }
    case EditMode::Endpoints:
      break;
  }
}
