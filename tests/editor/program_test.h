#pragma once
// Runs the whole editor through WinMain on the headless back end, each run in a fresh scene
// and a fresh working folder of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/scene_objects.h"
#include "platform/entry_point.h"
#include "platform/headless_backend.h"

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvane-program-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    std::filesystem::current_path(folder);
    ResetSceneObjects();
  }

  void TearDown() override {
    if (backend) backend->Stop();
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
    ResetSceneObjects();
  }

  // Runs the program over script and returns what WinMain returned; the back end stays for
  // looking at what was shown.
  int Run(HeadlessScript script, HeadlessOptions options = {}) {
    if (backend) backend->Stop();
    backend = std::make_unique<HeadlessBackend>(std::move(script), options);
    backend->Start();
    char commandLine[] = "";
    return WinMain(ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
  }

  HWND MainWindow() const { return backend->WindowAt(0); }

  std::filesystem::path previousFolder;
  std::filesystem::path folder;
  std::unique_ptr<HeadlessBackend> backend;
};

// One link as it can be compared: target id, link id and cost.
struct LinkView {
  std::int32_t targetId;
  std::int32_t id;
  float cost;
  bool operator==(const LinkView&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LinkView& l) {
  return out << "{target " << l.targetId << ", id " << l.id << ", cost " << l.cost << "}";
}

inline std::vector<LinkView> Links(const Waypoint& w) {
  std::vector<LinkView> links;
  for (const auto& l : w.links.items) links.push_back({l->targetId, l->id, l->cost});
  return links;
}

inline std::vector<std::int32_t> WaypointIds() {
  std::vector<std::int32_t> ids;
  for (const auto& w : waypointGraph.items) ids.push_back(w->id);
  return ids;
}

// The waypoint ids the current route stands on, start first.
inline std::vector<std::int32_t> RouteIds() {
  std::vector<std::int32_t> ids;
  for (const auto& step : routeSearch.routeList.items) ids.push_back(step->waypoint->id);
  return ids;
}
