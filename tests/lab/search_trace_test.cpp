// Traces of the editor's search: replaying the events gives the route it returned, replaying
// the jumps the shortened route, and the counts are the study's figures.

#include "lab/trace/search_trace.h"

#include <gtest/gtest.h>

#include <random>

#include "lab/study/study.h"
#include "tests/lab/lab_test_scene.h"

namespace {

using Kind = TraceEvent::Kind;

// The tool's hand-worked search with a back-up: S (record 0) sees A (1) and B (2); A sees the
// dead end C (3) and S; B sees the goal G (4) and C; G links back to S.
std::vector<WaypointRecord> BackingUpRecords() {
  const auto record = [](std::int32_t id, float x, float z, std::vector<std::int32_t> links) {
    WaypointRecord r;
    r.fileId = id;
    r.position = {x, 0, z};
    for (std::int32_t t : links) r.links.push_back({t, 1.0f});
    return r;
  };
  return {record(1, 0, 0, {2, 3}), record(2, 8, 5, {4, 1}), record(3, 5, -6, {5, 4}),
          record(4, 9, 9, {}), record(5, 10, 0, {1})};
}

struct Brief {
  Kind kind;
  std::size_t from;
  std::optional<std::size_t> to;
  bool operator==(const Brief&) const = default;
};

std::vector<Brief> Briefly(const SearchTrace& trace) {
  std::vector<Brief> b;
  for (const TraceEvent& e : trace.events) b.push_back({e.kind, e.from, e.to});
  return b;
}

TEST(SearchTrace, TheBackingUpSearchWorkedByHand) {
  const LabScene scene(BackingUpRecords(), {});
  const SearchTrace trace = TraceSearch(scene, 0, 4);
  const std::vector<Brief> expected = {
      {Kind::look, 0, 1},    {Kind::look, 0, 2},    {Kind::forward, 0, 1},
      {Kind::look, 1, 3},    {Kind::look, 1, 0},    {Kind::forward, 1, 3},
      {Kind::back, 3, 1},    {Kind::look, 1, 0},    {Kind::forward, 1, 0},
      {Kind::look, 0, 2},    {Kind::forward, 0, 2}, {Kind::look, 2, 4},
      {Kind::look, 2, 3},    {Kind::forward, 2, 4}, {Kind::goal, 0, 4},
  };
  EXPECT_EQ(Briefly(trace), expected);
  EXPECT_EQ(trace.events[8].link, 1u);  // A's second link, to S
  EXPECT_EQ(trace.events[8].distance, 10.0);

  const std::vector<std::size_t> route = {0, 1, 0, 2, 4};
  EXPECT_EQ(trace.routes.greedy.steps, route);
  EXPECT_EQ(ReplayTrace(0, 4, trace.events), route);
  ASSERT_EQ(trace.shortcuts.size(), 1u);
  EXPECT_EQ(DroppedSteps(route, trace.shortcuts[0]), (std::vector<std::size_t>{1, 0, 2}));
  EXPECT_EQ(ReplayShortcuts(route, trace.shortcuts), (std::vector<std::size_t>{0, 4}));
  EXPECT_EQ(trace.routes.shortened.steps, (std::vector<std::size_t>{0, 4}));
  EXPECT_EQ(trace.Count(Kind::forward), 5u);
  EXPECT_EQ(trace.Count(Kind::back), 1u);
}

TEST(SearchTrace, AFailedSearchEndsByGivingUp) {
  const LabScene scene(BackingUpRecords(), {});
  // From the dead end C: it backs out of the start at once.
  const SearchTrace none = TraceSearch(scene, 3, 0);
  EXPECT_EQ(Briefly(none), (std::vector<Brief>{{Kind::back, 3, std::nullopt},
                                               {Kind::giveUp, 3, 0}}));
  EXPECT_EQ(ReplayTrace(3, 0, none.events), std::nullopt);
  EXPECT_FALSE(none.routes.greedy.found);

  // With G's link gone, from B to A: C (root 17 from A) before G (root 29), a dead end; then
  // G, a dead end now; then B has nothing left and is backed out of.
  std::vector<WaypointRecord> records = BackingUpRecords();
  records[4].links.clear();
  const LabScene cut(records, {});
  const SearchTrace failed = TraceSearch(cut, 2, 1);
  EXPECT_EQ(Briefly(failed), (std::vector<Brief>{{Kind::look, 2, 4},
                                                 {Kind::look, 2, 3},
                                                 {Kind::forward, 2, 3},
                                                 {Kind::back, 3, 2},
                                                 {Kind::look, 2, 4},
                                                 {Kind::forward, 2, 4},
                                                 {Kind::back, 4, 2},
                                                 {Kind::back, 2, std::nullopt},
                                                 {Kind::giveUp, 2, 1}}));
  EXPECT_EQ(ReplayTrace(2, 1, failed.events), std::nullopt);
  // The study counts the start's removal as a back-up too: 1 + taken - 0 steps.
  EXPECT_EQ(failed.routes.backups, 3u);
  EXPECT_EQ(failed.Count(Kind::back), 3u);

  const SearchTrace same = TraceSearch(scene, 2, 2);
  EXPECT_EQ(Briefly(same), (std::vector<Brief>{{Kind::goal, 2, 2}}));
  EXPECT_EQ(ReplayTrace(2, 2, same.events), (std::vector<std::size_t>{2, 2}));
}

// Random links between waypoints on a small grid (ties, revisits and back-ups), links to the
// waypoint itself and repeated targets among them.
std::vector<WaypointRecord> RandomRecords(std::mt19937& random, int count, int maxLinks) {
  std::vector<WaypointRecord> records(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    WaypointRecord& r = records[static_cast<std::size_t>(i)];
    r.fileId = 100 + i;
    r.position = {static_cast<float>(random() % 7 * 10), 0, static_cast<float>(random() % 7 * 10)};
    const int links = static_cast<int>(random() % static_cast<unsigned>(maxLinks + 1));
    for (int l = 0; l < links; ++l)
      r.links.push_back({100 + static_cast<std::int32_t>(random() % count), 1.0f});
  }
  return records;
}

class RowCollector final : public StudySink {
 public:
  bool Write(std::span<const StudyRow> batch) override {
    rows.insert(rows.end(), batch.begin(), batch.end());
    return true;
  }
  std::vector<StudyRow> rows;
};

// Every ordered pair of a scene: the replays give the routes, and the forward steps and
// back-ups are the study's taken and back-ups of that query.
void CheckEveryPair(const std::vector<WaypointRecord>& waypoints,
                    const std::vector<ObstacleRecord>& obstacles, int& backUps) {
  const LabScene scene(waypoints, obstacles);
  RowCollector study;
  ASSERT_TRUE(RunStudy(scene, QuerySet::AllPairs(scene.Size()), StudyRun{}, study));
  ASSERT_EQ(study.rows.size(), scene.Size() * (scene.Size() - 1));
  for (const StudyRow& row : study.rows) {
    const QueryPair q = QuerySet::AllPairs(scene.Size()).At(row.query);
    SCOPED_TRACE(::testing::Message() << q.start << " -> " << q.goal);
    const SearchTrace trace = TraceSearch(scene, q.start, q.goal);
    const auto replayed = ReplayTrace(q.start, q.goal, trace.events);
    ASSERT_EQ(replayed.has_value(), trace.routes.greedy.found);
    ASSERT_EQ(row.greedy.found, trace.routes.greedy.found);
    ASSERT_FALSE(trace.events.empty());
    EXPECT_EQ(trace.events.back().kind, replayed ? Kind::goal : Kind::giveUp);
    if (replayed) {
      EXPECT_EQ(*replayed, trace.routes.greedy.steps);
      EXPECT_EQ(ReplayShortcuts(*replayed, trace.shortcuts), trace.routes.shortened.steps);
    }
    EXPECT_EQ(trace.Count(Kind::forward), row.taken);
    EXPECT_EQ(trace.Count(Kind::back), row.backups);
    backUps += static_cast<int>(row.backups);
  }
}

TEST(SearchTrace, ReplaysGiveTheRoutesAndCountsAreTheStudysOnRandomGraphs) {
  std::mt19937 random(512);
  int backUps = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    CheckEveryPair(RandomRecords(random, 2 + static_cast<int>(random() % 14),
                                 1 + static_cast<int>(random() % 4)),
                   {}, backUps);
  }
  EXPECT_GT(backUps, 100);
}

TEST(SearchTrace, ReplaysGiveTheRoutesAndCountsAreTheStudysOnGeneratedScenes) {
  int backUps = 0;
  for (bool obstaclesFirst : {true, false}) {
    const TestSceneRecords r = MakeSceneRecords(SceneKind::Dense, 20, 20, 2, obstaclesFirst);
    CheckEveryPair(r.waypoints, r.obstacles, backUps);
  }
  EXPECT_GT(backUps, 100);
}

}  // namespace
