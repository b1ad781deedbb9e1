/*
 * Runs the scenarios of a grid map as a study, setting the geometric optimum of each query against
 * its published length. RunScenarioStudy cuts the list into chunks of a fixed size, keeps those of
 * the shard, and leaves threads and ordered writing to RunChunks. Each thread gets a
 * ScenarioWorker with a scene of its own, while one GeometricOptimum is shared by them all. A
 * worker clicks the query's start and goal into its scene, finds the editor, graph and geometric
 * routes, makes the row and restores the scene.
 */
#include "lab/study/scenario_study.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "chunk_runner.h"
#include "lab/comparison/editor_routes.h"
#include "lab/optima/geometric_optimum.h"
#include "lab/optima/graph_optimum.h"
#include "lab/optima/plane_point.h"

void AddScenarioColumns(StudyRow& row, const ScenarioQuery& query, const RouteComparison& c,
                        const LabScene& scene) {
  StudyRow::Scenario s;
  s.bucket = query.bucket;
  s.published = query.published;
  // Each sum rounds each of its terms: a unit of the last place per term, and a few more.
  const double terms = static_cast<double>(c.geometric.points.size() + 2);
  // ldexp(x, -52) is x times 2^-52. With 4 points and a published length of 100, terms is 6 and
  // the rounding part about 1.3e-13, on top of what the printed figure leaves open.
  s.margin = query.printedMargin + terms * std::ldexp(query.published, -52);
  if (c.geometric.found) {
    const Vec3& a = scene.At(c.start)->position;
    const Vec3& b = scene.At(c.goal)->position;
    const double straight = PlaneDistance({a.x, a.z}, {b.x, b.z});
    const double above = c.geometric.length - s.published;
    // 0 is not above the published length, 1 above it but within the margin, 2 beyond the margin.
    // Without a geometric route both verdicts stay unset, which the columns show as missing.
    s.abovePublished = above <= 0 ? 0 : above <= s.margin ? 1 : 2;
    // A path through a corner that lies exactly on the straight line sums two roundings where
    // the line has one, and may come out a unit of the last place shorter.
    const double below = straight - c.geometric.length;
    s.belowStraight = below <= 0 ? 0 : below <= terms * std::ldexp(straight, -52) ? 1 : 2;
  }
  row.scenario = s;
}

namespace {

// One thread's queries: a scene of its own and the editor's search over it.
class ScenarioWorker {
 public:
  ScenarioWorker(const std::vector<WaypointRecord>& waypoints,
                 const std::vector<ObstacleRecord>& obstacles, const GeometricOptimum& geometric)
      : scene_(waypoints, obstacles),
        runner_(scene_.Scene().graph, scene_.Scene().obstacles),
        geometric_(geometric) {}

  StudyRow Row(std::uint64_t index, const ScenarioQuery& query) {
    const LabScene& scene = scene_.Scene();
    const ScenarioScene::Picked picked = scene_.Click(query.start, query.goal);
    RouteComparison c;
    c.start = picked.start;
    c.goal = picked.goal;
    c.editor = runner_.Run(c.start, c.goal);
    c.graph = PatchedGraphOptimum(scene.graph, scene_.LoadedLinks(), scene_.Changed(), c.start,
                                  c.goal);
    // Flag works on an EditorRoute, so the graph optimum's steps are wrapped in one to have their
    // obstacle crossings found by the same test as the editor's routes.
    EditorRoute graphRoute;
    graphRoute.steps = c.graph.steps;
    runner_.Flag(graphRoute);
    c.graphCrossesObstacle = std::move(graphRoute.crossesObstacle);
    const Sighting from = geometric_.Sight(scene.At(c.start)->position);
    const Sighting to = geometric_.Sight(scene.At(c.goal)->position);
    c.geometric = geometric_.PathTo(from, to);
    ComputeRatios(c);
    StudyRow row = MakeStudyRow(index, scene, c);
    AddScenarioColumns(row, query, c, scene);
    // Comes last, because the two calls above still look up the picked start and goal in the
    // scene.
    scene_.Restore();
    return row;
  }

 private:
  // Must be declared before runner_, which is constructed from this scene's graph and obstacles:
  // members are initialised in order of declaration.
  ScenarioScene scene_;
  EditorRouteRunner runner_;
  // Owned by RunScenarioStudy; it outlives the workers' use of it since RunChunks joins its
  // threads before returning.
  const GeometricOptimum& geometric_;
};

}  // namespace

namespace {

std::vector<std::uint64_t> ScenarioChunkBounds(std::uint64_t queries) {
  std::vector<std::uint64_t> bounds;
  // With chunks of 4, 10 queries would give the bounds 0, 4, 8, 10. No queries give just 0, which
  // is no chunk.
  for (std::uint64_t q = 0; q < queries; q += kScenarioChunkQueries) bounds.push_back(q);
  bounds.push_back(queries);
  return bounds;
}

}  // namespace

// Cuts and picks chunks exactly as RunScenarioStudy does, so the count agrees with the total its
// progress callback gets.
std::uint64_t ScenarioShardQueries(std::uint64_t queries, const Shard& shard) {
  const std::vector<std::uint64_t> bounds = ScenarioChunkBounds(queries);
  std::uint64_t total = 0;
  for (std::size_t c : ShardChunks(bounds, shard)) total += bounds[c + 1] - bounds[c];
  return total;
}

bool RunScenarioStudy(const std::vector<WaypointRecord>& waypoints,
                      const std::vector<ObstacleRecord>& obstacles,
                      const std::vector<ScenarioQuery>& queries, const StudyRun& run,
                      StudySink& sink) {
  const std::vector<std::uint64_t> bounds = ScenarioChunkBounds(queries.size());
  const std::vector<std::size_t> chunks = ShardChunks(bounds, run.shard);
  const int threads = std::clamp(run.threads, 1, 256);
  // The obstacles are the same in every query: their corners' graph is made once.
  const LabScene loaded({}, obstacles);
  const GeometricOptimum geometric(loaded.obstacles, threads);
  return RunChunks(bounds, chunks, threads, run.progress, [&]() -> ChunkRows {
    auto worker = std::make_shared<ScenarioWorker>(waypoints, obstacles, geometric);
    return [&queries, worker](std::uint64_t begin, std::uint64_t end) {
      std::vector<StudyRow> rows;
      rows.reserve(end - begin);
      // q is both the place in the list and the query number in the row, so numbers do not depend
      // on the shard.
      for (std::uint64_t q = begin; q < end; ++q) rows.push_back(worker->Row(q, queries[q]));
      return rows;
    };
  }, sink);
}
