#pragma once
// A study: every query of a set, run over one scene on any number of threads, its rows handed
// to a sink in the set's order, a batch at a time. The rows are the same whatever the thread
// count, apart from the time column.
//
// The set is cut into chunks: runs of consecutive queries with the same start, at most
// kChunkQueries long. A chunk is the unit of work (its start's searches over the links and over
// the corners are shared by its queries) and of sharding: shard K of N takes the chunks whose
// number, from 0, leaves K - 1 when divided by N.

#include <cstddef>
#include <cstdint>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lab/lab_scene.h"
#include "lab/comparison/route_comparison.h"

// A start and a goal, as record indices.
struct QueryPair {
  std::uint32_t start = 0;
  std::uint32_t goal = 0;
  bool operator==(const QueryPair&) const = default;
};

class QuerySet {
 public:
  // Every ordered pair of distinct waypoints: by start, then by goal.
  static QuerySet AllPairs(std::size_t waypoints);
  // The pairs as given.
  static QuerySet Listed(std::vector<QueryPair> pairs);
  // count pairs of distinct waypoints (at least two) drawn with SceneRandom of the seed: start,
  // then goal, each Below(waypoints), the goal again while it is the start; stably by start.
  static QuerySet Sampled(std::size_t waypoints, std::uint64_t count, std::uint64_t seed);

  std::uint64_t Size() const;
  QueryPair At(std::uint64_t query) const;

 private:
  std::size_t all_ = 0;  // all pairs of this many waypoints, when pairs_ is unused
  bool listed_ = false;
  std::vector<QueryPair> pairs_;
};

inline constexpr std::uint64_t kChunkQueries = 1024;

struct Shard {
  std::uint32_t index = 1;  // from 1
  std::uint32_t count = 1;
  bool operator==(const Shard&) const = default;
};

// "K/N" with 1 <= K <= N; anything else gives nothing.
std::optional<Shard> ParseShard(const std::string& text);

// One row of a study.
struct StudyRow {
  std::uint64_t query = 0;  // its place in the set, from 0
  std::int32_t start = 0;   // file ids
  std::int32_t goal = 0;
  double straight = 0.0;  // Distance from the start's position to the goal's
  struct Route {
    bool found = false;
    double length = 0.0;
    std::uint32_t steps = 0;
    std::uint32_t crossings = 0;  // steps through an obstacle, by the editor's sight test
    std::uint32_t reversed = 0;   // steps against the only link
  };
  Route greedy, shortened, graph;
  bool geometricFound = false;
  double geometricLength = 0.0;
  std::uint32_t geometricPoints = 0;
  std::string geometricReason;
  std::array<std::optional<double>, 4> ratios;  // in kRatioKinds' order
  std::uint64_t visited = 0;
  std::uint64_t taken = 0;
  std::uint64_t backups = 0;
  double timeUs = 0.0;
  // Scenario queries only: the scenario's bucket and published optimum (scaled by the cell
  // size), how far the figures' rounding may put the bound off, and the bounds: whether the
  // geometric optimum lies above the published optimum and whether it lies below the straight
  // line, each 0 (no), 1 (by no more than the sums' and figures' rounding) or 2 (by more); both
  // missing without a geometric optimum.
  struct Scenario {
    std::int64_t bucket = 0;
    double published = 0.0;
    double margin = 0.0;
    std::optional<std::int32_t> abovePublished;
    std::optional<std::int32_t> belowStraight;
  };
  std::optional<Scenario> scenario;
};

StudyRow MakeStudyRow(std::uint64_t query, const LabScene& scene, const RouteComparison& c);

class StudySink {
 public:
  virtual ~StudySink() = default;
  // Rows in the set's order; false stops the study (the sink keeps its own error).
  virtual bool Write(std::span<const StudyRow> rows) = 0;
};

struct StudyRun {
  int threads = 1;
  Shard shard;
  // Called on the calling thread after each batch, with the queries done and the shard's total.
  std::function<void(std::uint64_t, std::uint64_t)> progress;
};

// The queries of the shard, in order; false when the sink stopped it.
bool RunStudy(const LabScene& scene, const QuerySet& set, const StudyRun& run, StudySink& sink);

// How many queries of the set the shard holds.
std::uint64_t ShardQueries(const QuerySet& set, const Shard& shard);
