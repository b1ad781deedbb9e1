// Every system call of a save and of a load made to fail in turn, through the seam: a save that
// fails leaves both old files byte for byte and no temporary file, and says which file and why;
// a load that fails leaves the scene as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "files/file_io.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "files/scene_files.h"
#include "files/system_calls.h"
#include "tests/files/file_test_support.h"

namespace {

// Counts the calls, and fails the one numbered failAt with error.
class FaultHook : public SystemCallHook {
 public:
  int Before(SystemCall call) override {
    const std::size_t n = calls++;
    ++byKind[call];
    if (n != failAt) return 0;
    failed = call;
    return error;
  }

  std::size_t calls = 0;
  std::map<SystemCall, std::size_t> byKind;
  std::size_t failAt = std::numeric_limits<std::size_t>::max();
  int error = 0;
  std::optional<SystemCall> failed;
};

constexpr int kErrors[] = {ENOSPC, EIO, EFBIG, EACCES};

// A small scene: three linked waypoints and two obstacles.
struct Scene {
  Scene() {
    for (int i = 0; i < 3; ++i) graph.Create()->position = {10.0f * i, 0.0f, 5.0f};
    for (int i = 0; i < 3; ++i) {
      Link* link = graph.items[i]->links.Create();
      link->target = graph.items[(i + 1) % 3].get();
      link->targetId = link->target->id;
      link->cost = 1.5f;
    }
    obstacles.PlaceSegmentPoint(1, 2);
    obstacles.PlaceSegmentPoint(3, 4);
    obstacles.PlaceSegmentPoint(5, 6);
  }
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
};

const std::vector<std::uint8_t> kOldGraph = Hex("01000000 05000000 0000803f 00000000 00000040 00000000");
const std::vector<std::uint8_t> kOldObstacles = Hex("01000000 0a000000 14000000 1e000000 28000000");

class SaveFaults : public ::testing::Test {
 protected:
  // The old pair; without obs.dat when obstaclesExist is false.
  void PutOldFiles(bool obstaclesExist) {
    std::filesystem::remove(graphPath);
    std::filesystem::remove(obstaclePath);
    WriteBytes(graphPath, kOldGraph);
    if (obstaclesExist) WriteBytes(obstaclePath, kOldObstacles);
  }

  FileResult SaveWith(FaultHook& hook) {
    ScopedSystemCallHook seam(hook);
    return SaveSceneFiles(scene.graph, scene.obstacles, graphPath, obstaclePath);
  }

  void RunEveryFault(bool obstaclesExist) {
    const std::set<std::string> both = {"obs.dat", "path.dat"};
    const std::set<std::string> graphOnly = {"path.dat"};
    PutOldFiles(obstaclesExist);
    FaultHook counting;
    ASSERT_TRUE(SaveWith(counting).Succeeded());
    const std::size_t calls = counting.calls;
    // Every kind of call a save makes is among them.
    for (SystemCall kind : {SystemCall::Open, SystemCall::Write, SystemCall::Fsync,
                            SystemCall::Lstat, SystemCall::Access, SystemCall::Flock,
                            SystemCall::Unlink, SystemCall::OpenFolder}) {
      EXPECT_GT(counting.byKind[kind], 0u) << SystemCallName(kind);
    }
    EXPECT_GT(counting.byKind[obstaclesExist ? SystemCall::Exchange : SystemCall::Rename], 0u);

    int failures = 0;
    std::set<std::string> tolerated;
    for (std::size_t at = 0; at < calls; ++at) {
      for (int error : kErrors) {
        PutOldFiles(obstaclesExist);
        FaultHook hook;
        hook.failAt = at;
        hook.error = error;
        const FileResult result = SaveWith(hook);
        ASSERT_TRUE(hook.failed);
        const std::string what = std::string("call ") + std::to_string(at) + " (" +
                                 SystemCallName(*hook.failed) + ") failing with " +
                                 std::strerror(error) + ": " + result.message;
        if (result.Succeeded()) {
          // Only a call whose failure the save can do without: the new pair is in place.
          // Where no temporary file can be made, the file is written in place.
          if (result.status == FileStatus::WrittenInPlace) {
            EXPECT_EQ(*hook.failed, SystemCall::Open) << what;
          } else {
            tolerated.insert(std::string(SystemCallName(*hook.failed)) + " " + std::to_string(at));
          }
          EXPECT_EQ(ReadBytes(graphPath), GraphFileBytes(scene.graph)) << what;
          EXPECT_EQ(ReadBytes(obstaclePath), ObstacleFileBytes(scene.obstacles)) << what;
        } else {
          ++failures;
          EXPECT_EQ(result.status, FileStatus::FailedIo) << what;
          EXPECT_EQ(ReadBytes(graphPath), kOldGraph) << what;
          if (obstaclesExist) {
            EXPECT_EQ(ReadBytes(obstaclePath), kOldObstacles) << what;
          }
          EXPECT_EQ(Names(folder.path), obstaclesExist ? both : graphOnly) << what;
          const bool namesFile = result.message.find(graphPath) != std::string::npos ||
                                 result.message.find(obstaclePath) != std::string::npos;
          EXPECT_TRUE(namesFile) << what;
          EXPECT_NE(result.message.find(std::strerror(error)), std::string::npos) << what;
        }
        // Whatever was left, the next save leaves the new pair and nothing else.
        const FileResult again = SaveSceneFiles(scene.graph, scene.obstacles, graphPath, obstaclePath);
        EXPECT_TRUE(again.Succeeded()) << what << " / " << again.message;
        EXPECT_EQ(Names(folder.path), both) << what;
      }
    }
    // The calls a save can do without: the listing of the folder for stale temporary files,
    // the closing of files done with, and the removal of the old files once the new are in.
    for (const std::string& call : tolerated) {
      const std::string kind = call.substr(0, call.find(' '));
      EXPECT_TRUE(kind == "opendir" || kind == "close" || kind == "unlink") << call;
    }
    EXPECT_GT(failures, 0);
    std::string list;
    for (const std::string& call : tolerated) list += " " + call;
    std::printf("%zu calls; failing any but these fails the save:%s\n", calls, list.c_str());
  }

  TestFolder folder;
  const std::string graphPath = folder / "path.dat";
  const std::string obstaclePath = folder / "obs.dat";
  Scene scene;
};

TEST_F(SaveFaults, AnyFailingCallLeavesBothOldFiles) { RunEveryFault(true); }

TEST_F(SaveFaults, AnyFailingCallLeavesTheOldGraphAndNoObstacleFile) { RunEveryFault(false); }

TEST_F(SaveFaults, WithoutSwappingNamesTheOldFileIsKeptByALinkOrACopy) {
  // A file system that cannot swap two names (EINVAL), and then one without hard links too.
  struct NoExchange : FaultHook {
    bool noLinks = false;
    int Before(SystemCall call) override {
      if (call == SystemCall::Exchange) return EINVAL;
      if (noLinks && call == SystemCall::Link) return EPERM;
      return FaultHook::Before(call);
    }
  };
  for (bool noLinks : {false, true}) {
    PutOldFiles(true);
    NoExchange counting;
    counting.noLinks = noLinks;
    ASSERT_TRUE(SaveWith(counting).Succeeded());
    EXPECT_EQ(ReadBytes(obstaclePath), ObstacleFileBytes(scene.obstacles));
    EXPECT_EQ(Names(folder.path), (std::set<std::string>{"obs.dat", "path.dat"}));
    // The second file's rename failing puts the first back from its second name.
    for (std::size_t at = 0; at < counting.calls; ++at) {
      PutOldFiles(true);
      NoExchange hook;
      hook.noLinks = noLinks;
      hook.failAt = at;
      hook.error = EIO;
      const FileResult result = SaveWith(hook);
      if (result.Succeeded()) continue;
      const std::string what = std::string(noLinks ? "copy, " : "link, ") +
                               SystemCallName(*hook.failed) + ": " + result.message;
      EXPECT_EQ(ReadBytes(graphPath), kOldGraph) << what;
      EXPECT_EQ(ReadBytes(obstaclePath), kOldObstacles) << what;
      EXPECT_EQ(Names(folder.path), (std::set<std::string>{"obs.dat", "path.dat"})) << what;
    }
  }
}

TEST_F(SaveFaults, AnyFailingCallOfALoadLeavesTheSceneAsItWas) {
  ASSERT_TRUE(SaveSceneFiles(scene.graph, scene.obstacles, graphPath, obstaclePath).Succeeded());
  struct Load {
    const char* name;
    std::function<FileResult(WaypointGraph&, ObstacleSet&)> run;
    std::string path;
  };
  const Load loads[] = {
      {"graph", [&](WaypointGraph& g, ObstacleSet&) { return ReadGraphFile(g, graphPath); },
       graphPath},
      {"obstacles", [&](WaypointGraph&, ObstacleSet& o) { return ReadObstacleFile(o, obstaclePath); },
       obstaclePath},
  };
  for (const Load& load : loads) {
    std::size_t calls = 0;
    {
      ObstacleSet obstacles;
      WaypointGraph graph{obstacles};
      FaultHook counting;
      ScopedSystemCallHook seam(counting);
      ASSERT_EQ(load.run(graph, obstacles).status, FileStatus::Ok);
      calls = counting.calls;
      EXPECT_GT(counting.byKind[SystemCall::Read], 0u);
      EXPECT_GT(counting.byKind[SystemCall::Fstat], 0u);
    }
    for (std::size_t at = 0; at < calls; ++at) {
      for (int error : kErrors) {
        ObstacleSet obstacles;
        obstacles.PlaceSegmentPoint(7, 8);
        obstacles.nextId = 11;
        WaypointGraph graph{obstacles};
        graph.nextId = 4;
        FaultHook hook;
        hook.failAt = at;
        hook.error = error;
        FileResult result;
        {
          ScopedSystemCallHook seam(hook);
          result = load.run(graph, obstacles);
        }
        const std::string what = std::string(load.name) + ", call " + std::to_string(at) + " (" +
                                 SystemCallName(*hook.failed) + "): " + result.message;
        if (hook.failed == SystemCall::Close) {
          // The file was read whole before it was closed.
          EXPECT_EQ(result.status, FileStatus::Ok) << what;
          continue;
        }
        EXPECT_EQ(result.status, FileStatus::FailedIo) << what;
        EXPECT_EQ(result.message, "could not read " + load.path + ": " + std::strerror(error))
            << what;
        EXPECT_TRUE(graph.items.empty()) << what;
        EXPECT_EQ(graph.nextId, 4) << what;
        EXPECT_EQ(obstacles.items.size(), 1u) << what;
        EXPECT_EQ(obstacles.nextId, 11) << what;
      }
    }
  }
}

}  // namespace
