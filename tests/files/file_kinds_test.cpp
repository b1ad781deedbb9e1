// What the readers and the save do with files that are not regular files, with files that
// this user may not write, with what a killed save left, and with a save killed part-way.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <chrono>
#include <thread>

#include "files/file_io.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "files/scene_files.h"
#include "files/system_calls.h"
#include "tests/files/file_test_support.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kOldGraph = Hex("00000000");
const std::vector<std::uint8_t> kOldObstacles = Hex("01000000 0a000000 14000000 1e000000 28000000");

// A scene of waypoints in a row, each linked to the next links others.
void FillScene(WaypointGraph& graph, ObstacleSet& obstacles, int waypoints, int links) {
  for (int i = 0; i < waypoints; ++i) graph.Create()->position = {static_cast<float>(i), 0, 1};
  for (int i = 0; i < waypoints; ++i) {
    for (int j = 1; j <= links; ++j) {
      Link* link = graph.items[i]->links.Create();
      link->target = graph.items[(i + j) % waypoints].get();
      link->targetId = link->target->id;
      link->cost = static_cast<float>(j);
    }
  }
  obstacles.PlaceSegmentPoint(1, 2);
  obstacles.PlaceSegmentPoint(3, 4);
}

bool IsFifo(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

class FileKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing here may wait: a read or a save that blocks ends the test.
    ::alarm(60);
  }
  void TearDown() override { ::alarm(0); }

  TestFolder folder;
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
};

TEST_F(FileKinds, WhatIsNoRegularFileIsRefusedAtOnceAndLeftAsItIs) {
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string reason;  // as the messages give it
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, "not a regular file"},
      {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "Is a directory"},
      {"a link to a FIFO", [&](const std::string& p) { fs::create_symlink(fifo, p); },
       "not a regular file"},
  };
  FillScene(graph, obstacles, 3, 1);
  for (const Case& c : cases) {
    for (const char* name : {"path.dat", "obs.dat"}) {
      const std::string path = folder / name;
      const std::string other = folder / (std::string(name) == "path.dat" ? "obs.dat" : "path.dat");
      fs::remove_all(path);
      fs::remove_all(other);
      c.make(path);
      WriteBytes(other, std::string(name) == "path.dat" ? kOldObstacles : kOldGraph);
      const std::string what = std::string(c.what) + " as " + name;

      const auto start = std::chrono::steady_clock::now();
      std::vector<WaypointRecord> waypoints;
      std::vector<ObstacleRecord> records;
      const FileResult read = std::string(name) == "path.dat"
                                  ? ReadGraphRecords(path, waypoints)
                                  : ReadObstacleRecords(path, records);
      EXPECT_EQ(read.status, FileStatus::FailedIo) << what;
      EXPECT_EQ(read.message, c.reason == "Is a directory"
                                  ? "could not read " + path + ": Is a directory"
                                  : path + " is not a regular file")
          << what;
      EXPECT_TRUE(waypoints.empty() && records.empty()) << what;

      const std::string graphPath = folder / "path.dat";
      const std::string obstaclePath = folder / "obs.dat";
      const FileResult saved = SaveSceneFiles(graph, obstacles, graphPath, obstaclePath);
      EXPECT_EQ(saved.status, FileStatus::FailedIo) << what;
      EXPECT_EQ(saved.message, "could not save " + path + ": " + c.reason) << what;
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << what;
      // The other file is as it was, and the odd one is still what it was.
      EXPECT_EQ(ReadBytes(other), std::string(name) == "path.dat" ? kOldObstacles : kOldGraph)
          << what;
      EXPECT_TRUE(c.reason == "Is a directory" ? fs::is_directory(path)
                                               : fs::symlink_status(path).type() ==
                                                         fs::file_type::symlink ||
                                                     IsFifo(path))
          << what;
    }
  }
  EXPECT_TRUE(IsFifo(fifo));
  struct stat zero {};
  ASSERT_EQ(::stat("/dev/zero", &zero), 0);
  EXPECT_TRUE(S_ISCHR(zero.st_mode));
}

TEST_F(FileKinds, ASparseFileOfThreeGigabytesWithACountOfZeroIsReadAtOnce) {
  const std::string path = folder / "path.dat";
  WriteBytes(path, Hex("00000000"));
  ASSERT_EQ(::truncate(path.c_str(), std::int64_t{3} << 30), 0);
  StoredGraph stored;
  GraphFileReport report;
  ASSERT_EQ(ReadStoredGraph(path, stored, &report).status, FileStatus::Ok);
  EXPECT_TRUE(stored.records.empty());
  EXPECT_EQ(report.fileSize, std::int64_t{3} << 30);
  EXPECT_EQ(report.recordBytes, 4);
}

TEST_F(FileKinds, AReadOnlyFileInAWritableFolderIsNotReplacedForAnotherUser) {
  const std::string shared = folder / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(folder.path.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  const std::string locked = shared + "/path.dat";
  WriteBytes(locked, kOldGraph);
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  const FileResult result = SaveAsAnotherUser([&] { return WriteGraphFile(graph, locked); });
  EXPECT_EQ(result.status, FileStatus::FailedIo);
  EXPECT_EQ(result.message, "could not save " + locked + ": Permission denied");
  EXPECT_EQ(ReadBytes(locked), kOldGraph);
  EXPECT_EQ(Names(shared), (std::set<std::string>{"path.dat"}));
}

TEST_F(FileKinds, InPlaceUnderASizeLimitWritesTheOldBytesBack) {
  // A folder this user cannot write, with a writable file: the save goes in place, and the
  // file-size limit stops it part-way.
  const std::string shared = folder / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(folder.path.c_str(), 0755), 0);
  const std::string path = shared + "/path.dat";
  WriteBytes(path, kOldObstacles);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(shared.c_str(), RunningAsRoot() ? 0755 : 0555), 0);
  FillScene(graph, obstacles, 200, 10);  // about 20 KB

  const FileResult result = SaveAsAnotherUser(
      [&] { return WriteGraphFile(graph, path); },
      [] {
        IgnoreFileSizeSignal();
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      });
  EXPECT_EQ(result.status, FileStatus::FailedIo);
  EXPECT_EQ(result.message, "could not save " + path + ": File too large");
  EXPECT_EQ(ReadBytes(path), kOldObstacles);
  EXPECT_EQ(PermissionBits(path), 0666u);
  ::chmod(shared.c_str(), 0755);
}

TEST_F(FileKinds, ASaveRemovesTheTemporaryFilesNoOneHolds) {
  const std::string stale = folder / ".path.dat.0123456789ab.tmp";
  const std::string held = folder / ".path.dat.ba9876543210.tmp";
  const std::string other = folder / ".path.dat.notours.tmp";
  for (const std::string& p : {stale, held, other}) WriteBytes(p, kOldGraph);
  const int holder = ::open(held.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);  // as a save in progress holds its file
  FillScene(graph, obstacles, 3, 1);
  ASSERT_TRUE(SaveSceneFiles(graph, obstacles, folder / "path.dat", folder / "obs.dat").Succeeded());
  EXPECT_EQ(Names(folder.path), (std::set<std::string>{".path.dat.ba9876543210.tmp",
                                                       ".path.dat.notours.tmp", "obs.dat",
                                                       "path.dat"}));
  ::close(holder);
}

TEST_F(FileKinds, ASaveKilledAtAnyInstantLeavesTheOldPairOrTheNewOne) {
  // In memory (/dev/shm, where there is one): the sweep makes some sixty saves of 4.8 MB, each
  // synced, and on a disk that others write to at the same time the syncs alone took most of the
  // alarm's minute. What is tested is the instants of the kill, not the disk.
  const TestFolder memory(fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                       : fs::temp_directory_path());
  const std::string graphPath = memory / "path.dat";
  const std::string obstaclePath = memory / "obs.dat";
  FillScene(graph, obstacles, 2000, 300);  // about 4.8 MB
  const std::vector<std::uint8_t> newGraph = GraphFileBytes(graph);
  const std::vector<std::uint8_t> newObstacles = ObstacleFileBytes(obstacles);
  const auto putOld = [&] {
    WriteBytes(graphPath, kOldGraph);
    WriteBytes(obstaclePath, kOldObstacles);
  };

  // How long a save takes, and the time between its two renames.
  struct Timer : SystemCallHook {
    std::vector<std::chrono::steady_clock::time_point> placements;
    int Before(SystemCall call) override {
      if (call == SystemCall::Exchange || call == SystemCall::Rename) {
        placements.push_back(std::chrono::steady_clock::now());
      }
      return 0;
    }
  };
  putOld();
  Timer timer;
  {
    ScopedSystemCallHook seam(timer);
    ASSERT_TRUE(SaveSceneFiles(graph, obstacles, graphPath, obstaclePath).Succeeded());
  }
  ASSERT_EQ(timer.placements.size(), 2u);
  // The instants are spread over the time a saving child takes, from its start to its end.
  putOld();
  const auto childStart = std::chrono::steady_clock::now();
  if (const pid_t child = ::fork(); child == 0) {
    ::_exit(SaveSceneFiles(graph, obstacles, graphPath, obstaclePath).Succeeded() ? 0 : 1);
  } else {
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto took = std::chrono::steady_clock::now() - childStart;
  const double windowUs =
      std::chrono::duration<double, std::micro>(timer.placements[1] - timer.placements[0]).count();
  std::printf("a saving child takes %.1f ms; the two renames lie %.1f us apart\n",
              std::chrono::duration<double, std::milli>(took).count(), windowUs);
  RecordProperty("rename_window_us", std::to_string(windowUs));

  int oldPairs = 0, newPairs = 0, mixed = 0;
  // Instants from the child's start to twice the time a save took: a loaded machine may make the
  // killed saves slower than the measured one. Should none of them have finished even so, the
  // sweep goes on at later instants until one has.
  constexpr int kInstants = 24;
  for (int k = 0; k < kInstants || (newPairs == 0 && k < kInstants + 6); ++k) {
    putOld();
    const auto delay = k < kInstants ? took * 2 * k / (kInstants - 1) : took * (4 << (k - kInstants));
    const pid_t child = ::fork();
    if (child == 0) {
      const FileResult result = SaveSceneFiles(graph, obstacles, graphPath, obstaclePath);
      ::_exit(result.Succeeded() ? 0 : 1);
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto g = ReadBytes(graphPath);
    const auto o = ReadBytes(obstaclePath);
    if (g == kOldGraph && o == kOldObstacles) {
      ++oldPairs;
    } else if (g == newGraph && o == newObstacles) {
      ++newPairs;
    } else {
      // Only the window between the renames: the new graph beside the old obstacles.
      EXPECT_TRUE(g == newGraph && o == kOldObstacles) << "instant " << k;
      ++mixed;
    }
    // The next save leaves the new pair and no temporary file.
    ASSERT_TRUE(SaveSceneFiles(graph, obstacles, graphPath, obstaclePath).Succeeded());
    EXPECT_EQ(Names(memory.path), (std::set<std::string>{"obs.dat", "path.dat"})) << "instant " << k;
  }
  std::printf("killed at %d instants: %d old pairs, %d new pairs, %d in the renames' window\n",
              kInstants, oldPairs, newPairs, mixed);
  EXPECT_GT(oldPairs, 0);
  EXPECT_GT(newPairs, 0);
}

}  // namespace
