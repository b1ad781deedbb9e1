// Scenario queries: the scene is put back exactly (ids, counters, links) after every query, so a
// query on a scene used before gives what it gives on a freshly loaded one; a study of the
// committed pillar map gives the rows worked by hand; and on the committed room map every
// geometric optimum lies between the straight line and the published optimum, on one thread or
// three.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "lab/comparison/editor_routes.h"
#include "lab/study/scenario_study.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct MapRecords {
  GridMap map;
  std::vector<WaypointRecord> waypoints;
  std::vector<ObstacleRecord> obstacles;
};

// The map imported as import-map does, handed over as the files' records.
MapRecords Import(const std::string& text, const WaypointRule& rule, std::int32_t cell = 8) {
  MapRecords r;
  std::string error;
  const auto map = ParseGridMap(text, error);
  EXPECT_TRUE(map) << error;
  if (!map) return r;
  r.map = *map;
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  PlaceMapScene(PlanMapScene(r.map, cell, rule), obstacles, graph);
  EXPECT_TRUE(ParseGraphRecords(GraphFileBytes(graph), "path.dat", r.waypoints).Succeeded());
  EXPECT_TRUE(ParseObstacleRecords(ObstacleFileBytes(obstacles), "obs.dat", r.obstacles).Succeeded());
  return r;
}

// Everything of a scene that a search or a save can see: every id and counter, every position,
// link and cost bit for bit, and the obstacles.
std::vector<std::int64_t> Fingerprint(const LabScene& scene) {
  std::vector<std::int64_t> f{scene.graph.nextId, scene.obstacles.nextId};
  for (const auto& w : scene.graph.items) {
    f.insert(f.end(), {w->id, std::bit_cast<std::int32_t>(w->position.x),
                       std::bit_cast<std::int32_t>(w->position.y),
                       std::bit_cast<std::int32_t>(w->position.z), w->links.nextId,
                       static_cast<std::int64_t>(w->links.items.size())});
    for (const auto& l : w->links.items)
      f.insert(f.end(), {l->id, l->targetId, l->target->id, std::bit_cast<std::int32_t>(l->cost)});
  }
  for (const auto& o : scene.obstacles.items)
    f.insert(f.end(), {o->id, std::bit_cast<std::int32_t>(o->x1), std::bit_cast<std::int32_t>(o->y1),
                       std::bit_cast<std::int32_t>(o->x2), std::bit_cast<std::int32_t>(o->y2)});
  return f;
}

struct Outcome {
  ScenarioScene::Picked picked;
  std::vector<std::size_t> route;
  std::map<LinkKey, bool> visited;
  std::vector<std::uint8_t> bytes;  // the graph file with the added waypoints
  std::vector<std::int64_t> clicked;  // the scene's fingerprint then
};

Outcome Query(ScenarioScene& scene, const ScenarioQuery& q) {
  Outcome o;
  o.picked = scene.Click(q.start, q.goal);
  EditorRouteRunner runner(scene.Scene().graph, scene.Scene().obstacles);
  o.route = runner.Run(o.picked.start, o.picked.goal).shortened.steps;
  o.visited = runner.Search().visited;
  o.bytes = GraphFileBytes(scene.Scene().graph);
  // The graph optimum read partly from the loaded links is the plain one over the live graph.
  const GraphPath plain = PlainGraphOptimum(scene.Scene().graph, o.picked.start, o.picked.goal);
  const GraphPath patched = PatchedGraphOptimum(scene.Scene().graph, scene.LoadedLinks(),
                                                scene.Changed(), o.picked.start, o.picked.goal);
  EXPECT_EQ(patched.found, plain.found);
  EXPECT_EQ(patched.steps, plain.steps);
  EXPECT_EQ(patched.length, plain.length);
  o.clicked = Fingerprint(scene.Scene());
  scene.Restore();
  return o;
}

TEST(ScenarioQueries, TheSceneIsPutBackExactly) {
  // Waypoints on every second cell's centre, so some clicks land on a waypoint already there
  // (which the pick takes instead of the one added), a start at its goal, and both orders.
  const MapRecords r = Import(
      "type octile\nheight 6\nwidth 9\nmap\n.........\n..@@.....\n..@......\n.....@@..\n"
      ".........\n....@....\n",
      {WaypointRule::Kind::grid, 2});
  const std::vector<Scenario> scenarios = [] {
    std::vector<Scenario> s;
    const int cells[][4] = {{0, 0, 8, 5}, {1, 1, 7, 4}, {2, 0, 2, 0}, {0, 5, 8, 0},
                            {6, 2, 1, 4}, {4, 4, 4, 3}, {8, 5, 0, 0}, {1, 3, 1, 4}};
    for (const auto& c : cells) {
      Scenario one;
      one.startX = c[0], one.startY = c[1], one.goalX = c[2], one.goalY = c[3];
      s.push_back(one);
    }
    return s;
  }();
  const std::vector<ScenarioQuery> queries = ScenarioQueries(scenarios, 8);
  std::vector<Outcome> fresh;
  for (const ScenarioQuery& q : queries) {
    ScenarioScene once(r.waypoints, r.obstacles);
    fresh.push_back(Query(once, q));
  }
  // A start on an existing waypoint picks that one; a start at its goal picks one for both.
  EXPECT_LT(fresh[0].picked.start, r.waypoints.size());
  EXPECT_EQ(fresh[1].picked.start, r.waypoints.size());
  EXPECT_EQ(fresh[1].picked.goal, r.waypoints.size() + 1);
  EXPECT_EQ(fresh[2].picked.start, fresh[2].picked.goal);

  ScenarioScene reused(r.waypoints, r.obstacles);
  const std::vector<std::int64_t> loaded = Fingerprint(reused.Scene());
  std::vector<std::size_t> order(queries.size());
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 random(16);
  for (int round = 0; round < 3; ++round) {
    for (const std::size_t k : order) {
      SCOPED_TRACE("round " + std::to_string(round) + ", query " + std::to_string(k));
      const Outcome o = Query(reused, queries[k]);
      EXPECT_EQ(o.picked.start, fresh[k].picked.start);
      EXPECT_EQ(o.picked.goal, fresh[k].picked.goal);
      EXPECT_EQ(o.route, fresh[k].route);
      EXPECT_EQ(o.visited, fresh[k].visited);
      EXPECT_EQ(o.bytes, fresh[k].bytes);
      EXPECT_EQ(o.clicked, fresh[k].clicked);
      EXPECT_EQ(Fingerprint(reused.Scene()), loaded);
    }
    std::shuffle(order.begin(), order.end(), random);
  }
}

class Rows final : public StudySink {
 public:
  bool Write(std::span<const StudyRow> rows) override {
    all.insert(all.end(), rows.begin(), rows.end());
    return true;
  }
  std::vector<StudyRow> all;
};

std::vector<StudyRow> Study(const MapRecords& r, const std::string& scen, int threads,
                            std::int32_t cell = 8) {
  std::string error;
  const auto scenarios = ParseScenarios(ReadText(scen), error);
  EXPECT_TRUE(scenarios) << error;
  EXPECT_TRUE(CheckScenarios(*scenarios, r.map, error)) << error;
  Rows rows;
  StudyRun run;
  run.threads = threads;
  EXPECT_TRUE(RunScenarioStudy(r.waypoints, r.obstacles, ScenarioQueries(*scenarios, cell), run, rows));
  return rows.all;
}

TEST(ScenarioStudy, ThePillarMapWorkedByHand) {
  const std::string name = std::string(QUORVANE_MAPS) + "/pillar.map";
  const MapRecords r = Import(ReadText(name), {});
  ASSERT_EQ(r.waypoints.size(), 4u);  // the pillar's corners: (15, 7), (25, 7), (15, 17), (25, 17)
  const std::vector<StudyRow> rows = Study(r, name + ".scen", 1);
  ASSERT_EQ(rows.size(), 3u);

  // Round the pillar from (4, 12) to (44, 12): the plane bends at two of its corners, the links
  // at the two waypoints beside them, and the grid takes three straight moves and two diagonals.
  const StudyRow& round = rows[0];
  EXPECT_EQ(round.start, 4);  // the added waypoints follow the four corners
  EXPECT_EQ(round.goal, 5);
  EXPECT_EQ(round.straight, 40.0);
  ASSERT_TRUE(round.greedy.found && round.shortened.found && round.graph.found && round.geometricFound);
  EXPECT_EQ(round.greedy.steps, 4u);
  EXPECT_EQ(round.graph.length, std::sqrt(146.0) + 10.0 + std::sqrt(386.0));
  EXPECT_EQ(round.greedy.length, round.graph.length);
  EXPECT_EQ(round.geometricPoints, 4u);
  EXPECT_EQ(round.geometricLength, std::sqrt(160.0) + 8.0 + std::sqrt(416.0));
  ASSERT_TRUE(round.scenario);
  EXPECT_EQ(round.scenario->bucket, 5);
  EXPECT_EQ(round.scenario->published, 5.82842712 * 8);
  EXPECT_EQ(round.scenario->abovePublished, 0);
  EXPECT_EQ(round.scenario->belowStraight, 0);

  // Along the top row nothing is in the way: every route is the straight line, as long as the
  // published five straight moves.
  const StudyRow& along = rows[1];
  EXPECT_EQ(along.geometricLength, 40.0);
  EXPECT_EQ(along.graph.length, 40.0);
  EXPECT_EQ(along.greedy.steps, 2u);
  EXPECT_EQ(along.scenario->published, 40.0);
  EXPECT_EQ(along.scenario->abovePublished, 0);
  EXPECT_EQ(along.scenario->belowStraight, 0);

  // A start at its goal: both picks take the first waypoint added, every length is 0, and so
  // the ratios are missing.
  const StudyRow& still = rows[2];
  EXPECT_EQ(still.start, 4);
  EXPECT_EQ(still.goal, 4);
  EXPECT_EQ(still.geometricLength, 0.0);
  EXPECT_EQ(still.scenario->published, 0.0);
  EXPECT_EQ(still.scenario->abovePublished, 0);
  for (const auto& ratio : still.ratios) EXPECT_FALSE(ratio);
}

TEST(ScenarioStudy, EveryGeometricOptimumLiesBetweenTheStraightLineAndThePublishedOne) {
  const std::string name = std::string(QUORVANE_MAPS) + "/rooms64.map";
  for (const WaypointRule& rule : {WaypointRule{}, WaypointRule{WaypointRule::Kind::grid, 5}}) {
    SCOPED_TRACE(WaypointRuleText(rule));
    const MapRecords r = Import(ReadText(name), rule);
    const std::vector<StudyRow> one = Study(r, name + ".scen", 1);
    const std::vector<StudyRow> three = Study(r, name + ".scen", 3);
    ASSERT_EQ(one.size(), 200u);
    ASSERT_EQ(three.size(), one.size());
    std::size_t withinRounding = 0, belowByRounding = 0;
    for (std::size_t i = 0; i < one.size(); ++i) {
      const StudyRow& row = one[i];
      SCOPED_TRACE("scenario " + std::to_string(i));
      ASSERT_TRUE(row.geometricFound && row.scenario);
      const double straight = row.straight;  // whole coordinates below 2^12: Distance is exact
      const double rounding = std::ldexp(straight, -52) * (row.geometricPoints + 2);
      EXPECT_GE(row.geometricLength, straight - rounding);
      EXPECT_LE(row.geometricLength, row.scenario->published + row.scenario->margin);
      EXPECT_NE(row.scenario->abovePublished, 2);
      EXPECT_NE(row.scenario->belowStraight, 2);
      withinRounding += row.scenario->abovePublished == 1;
      belowByRounding += row.scenario->belowStraight == 1;
      // The same on three threads, but for the time.
      EXPECT_EQ(three[i].query, row.query);
      EXPECT_EQ(three[i].start, row.start);
      EXPECT_EQ(three[i].greedy.length, row.greedy.length);
      EXPECT_EQ(three[i].shortened.length, row.shortened.length);
      EXPECT_EQ(three[i].graph.length, row.graph.length);
      EXPECT_EQ(three[i].geometricLength, row.geometricLength);
      EXPECT_EQ(three[i].visited, row.visited);
      EXPECT_EQ(three[i].scenario->abovePublished, row.scenario->abovePublished);
    }
    // Only straight and diagonal lines can meet their published length, by rounding alone. The
    // route of scenario 23, from (108, 340) to (76, 244), bends at the corner (80, 256) that
    // lies on the line itself: 28 sqrt 10 + 4 sqrt 10, each rounded, come to a unit of the last
    // place below 32 sqrt 10.
    EXPECT_LT(withinRounding, one.size() / 4);
    EXPECT_EQ(belowByRounding, 1u);
    EXPECT_EQ(one[23].scenario->belowStraight, 1);
  }
}

}  // namespace
