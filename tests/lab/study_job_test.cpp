// The study job called as the tool calls it: its progress through the callbacks in order, its
// figures those of the database it wrote, and every failure returned as its message with
// nothing written.

#include "lab/study/study_job.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/lab/lab_test_scene.h"

namespace {

// Each test gets a fresh temporary folder and the same generated scene, so whatever a run leaves
// on disk can be compared as an exact list through Names. Run passes the fixture's scene to the
// job and keeps the callbacks it received in calls.
class StudyJob : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvane-study-job-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer, and pattern holds the
    // real folder name only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    scene = MakeSceneRecords(SceneKind::Dense, 12, 6, 5);
    // The tests below count on 12 waypoints: all ordered pairs of different ones are 12 x 11 = 132
    // queries.
    ASSERT_EQ(scene.waypoints.size(), 12u);
  }
  void TearDown() override {
    // Passing an error code keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no set order, so they are sorted before being
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs the job, keeping every call of its progress in order: "begin N", "update N", "end".
  std::optional<StudyResult> Run(const StudyOptions& options, std::string& error) {
    // A test may call Run several times; clearing leaves only the latest run's calls to check.
    calls.clear();
    // The callbacks append to calls without a lock, so they must not overlap, however many threads
    // the options ask for.
    const StudyProgress progress{
        [this](std::uint64_t total) { calls.push_back("begin " + std::to_string(total)); },
        [this](std::uint64_t done) { calls.push_back("update " + std::to_string(done)); },
        [this] { calls.push_back("end"); }};
    return RunStudyJob(options, scene.waypoints, scene.obstacles, progress, error);
  }

  std::filesystem::path folder;
  TestSceneRecords scene;
  std::vector<std::string> calls;
};

TEST_F(StudyJob, ReportsProgressInOrderAndReturnsTheDatabasesFigures) {
  StudyOptions options;
  options.sample = 3000;
  options.seed = 4;
  options.threads = 3;
  options.shard = {2, 3};
  options.database = Path("s.sqlite");
  options.csv = Path("s.csv");
  std::string error;
  const std::optional<StudyResult> result = Run(options, error);
  ASSERT_TRUE(result) << error;
  EXPECT_EQ(result->set, "sample 3000 seed 4");
  EXPECT_EQ(result->shard, (Shard{2, 3}));
  EXPECT_EQ(result->threads, 3);
  EXPECT_FALSE(result->scenarios);
  EXPECT_TRUE(result->plots.empty());

  // Chunks of 1,024 queries with one start: shard 2 of 3 holds every third chunk from the
  // second; begun with its total, updated as batches are written, ended once.
  ASSERT_GE(calls.size(), 3u);
  // Skips the six characters of "begin ". The comparison after it rebuilds the whole string, since
  // stoull alone would accept trailing text.
  const std::uint64_t total = std::stoull(calls.front().substr(6));
  EXPECT_EQ(calls.front(), "begin " + std::to_string(total));
  EXPECT_EQ(result->summary.queries, total);
  EXPECT_GT(total, 0u);
  EXPECT_LT(total, 3000u);
  EXPECT_EQ(calls.back(), "end");
  std::uint64_t done = 0;
  // Leaves out the first and last calls, so anything between them that is not an update fails.
  for (std::size_t i = 1; i + 1 < calls.size(); ++i) {
    ASSERT_EQ(calls[i].rfind("update ", 0), 0u) << calls[i];
    const std::uint64_t now = std::stoull(calls[i].substr(7));
    // Updates carry running totals, not batch sizes: each must exceed the one before, and an
    // update of 0 fails too.
    EXPECT_GT(now, done);
    done = now;
  }
  EXPECT_EQ(done, total);

  // The summary is the database's: read again, the same figures.
  const std::optional<StudySummary> again = SummarizeStudy(options.database, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->queries, result->summary.queries);
  EXPECT_EQ(again->found, result->summary.found);
  EXPECT_EQ(again->columns[0].median, result->summary.columns[0].median);
  const std::optional<StudyInfo> info = ReadStudyInfo(options.database, error);
  ASSERT_TRUE(info) << error;
  // The database records the size of the whole sample, 3000, although this shard ran fewer
  // queries.
  EXPECT_EQ(info->queryCount, 3000u);
  EXPECT_EQ(info->pairs, "sample 3000 seed 4");
  EXPECT_EQ(info->version, kStudyVersion);
  EXPECT_EQ(Names(), (std::vector<std::string>{"s.csv", "s.sqlite"}));
}

TEST_F(StudyJob, WithoutADatabaseItsScratchOneIsRemoved) {
  const std::filesystem::path temporary = folder / "tmp";
  std::filesystem::create_directory(temporary);
  const char* was = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer getenv returned; afterwards the pointer
  // serves only to tell whether the variable was set.
  const std::string old = was ? was : "";
  ::setenv("TMPDIR", temporary.c_str(), 1);
  // While the queries run, the database is in a folder of its own in the temporary folder.
  bool scratchWhileRunning = false;
  // Only begin is set, so the job also has to cope with update and end left empty.
  StudyProgress progress;
  progress.begin = [&](std::uint64_t total) {
    EXPECT_EQ(total, 12u * 11u);
    scratchWhileRunning = !std::filesystem::is_empty(temporary);
  };
  std::string error;
  const std::optional<StudyResult> result =
      RunStudyJob({}, scene.waypoints, scene.obstacles, progress, error);
  // Restored before the first ASSERT, which would leave the test early and pass the changed
  // variable on to later tests.
  if (was) ::setenv("TMPDIR", old.c_str(), 1);
  else ::unsetenv("TMPDIR");
  ASSERT_TRUE(result) << error;
  EXPECT_EQ(result->set, "all");
  EXPECT_EQ(result->summary.queries, 12u * 11u);
  EXPECT_TRUE(scratchWhileRunning);
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
  EXPECT_EQ(Names(), (std::vector<std::string>{"tmp"}));
}

TEST_F(StudyJob, AFailureIsItsMessageAndNothingIsWritten) {
  std::ofstream(Path("pairs.txt")) << "1 2\n3\n";
  struct Case {
    const char* what;
    StudyOptions options;
    std::string error;
  };
  std::vector<Case> cases(5);
  cases[0] = {"no plots folder", {}, Path("plots") + ": no such folder"};
  cases[0].options.plots = Path("plots");
  cases[1] = {"no pairs file", {}, "could not read " + Path("none.txt")};
  cases[1].options.pairsFile = Path("none.txt");
  cases[2] = {"a bad pairs file", {}, Path("pairs.txt") + ": line 2: expected two file ids, FROM and TO"};
  cases[2].options.pairsFile = Path("pairs.txt");
  // Neither the scenario file nor the map exists; the expected message names the map, so the map
  // has to be reported first.
  cases[3] = {"no map", {}, Path("x.map") + ": no such file"};
  cases[3].options.scenarios = Path("x.scen");
  cases[3].options.map = Path("x.map");
  cases[4] = {"a graph file that cannot be read", {}, "could not read " + Path("gone.dat")};
  cases[4].options.graphFile = Path("gone.dat");
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both outputs are requested in every case, so finding only pairs.txt afterwards shows that
    // neither was created.
    c.options.database = Path("s.sqlite");
    c.options.csv = Path("s.csv");
    std::string error;
    EXPECT_FALSE(Run(c.options, error));
    EXPECT_EQ(error, c.error);
    // Each of these failures has to come before begin is called.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"pairs.txt"}));
  }
}

TEST_F(StudyJob, ShardsMergeIntoTheWholeStudy) {
  std::vector<std::string> shards;
  // Shards are numbered from 1, so these two cover the whole study between them.
  for (std::uint32_t k : {1u, 2u}) {
    StudyOptions options;
    options.shard = {k, 2};
    options.database = Path("shard" + std::to_string(k) + ".sqlite");
    std::string error;
    ASSERT_TRUE(Run(options, error)) << error;
    shards.push_back(options.database);
  }
  std::string error;
  const std::optional<StudyInfo> merged = MergeStudyJob({shards, Path("all.sqlite")}, error);
  ASSERT_TRUE(merged) << error;
  EXPECT_EQ(merged->queryCount, 132u);
  // A merged database counts as shard 1 of 1, the same as an undivided study.
  EXPECT_EQ(merged->shard, (Shard{1, 1}));
  // With only shard 1 of 2 given, the merge must name the absent shard and leave no output file.
  EXPECT_FALSE(MergeStudyJob({{shards[0]}, Path("half.sqlite")}, error));
  EXPECT_EQ(error, "shards 2 of 2 are missing");
  EXPECT_FALSE(std::filesystem::exists(Path("half.sqlite")));
}

}  // namespace
