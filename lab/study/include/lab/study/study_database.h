#pragma once
// A study's results as a SQLite database file: one row in `studies` (what was studied, how, and
// when) and one row per query in `queries`. The schema is in the README.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lab/study/study.h"

// What was studied. Two shards of one study differ only in shard and created.
struct StudyInfo {
  std::string version;  // of the tool and its study format
  std::string created;  // UTC, ISO 8601; a time column, like time_us
  std::string graphFile, graphSha256;
  std::string obstacleFile, obstacleSha256;
  std::string pairs;  // "all", "sample N seed S" or "file NAME sha256 HEX"
  std::uint64_t queryCount = 0;  // of the whole set
  Shard shard;
};

// Writes the rows of a study as they come, one transaction per batch, into a database that
// appears at its path only when Finish succeeds.
class StudyDatabase final : public StudySink {
 public:
  static std::unique_ptr<StudyDatabase> Create(const std::string& path, const StudyInfo& info,
                                               std::string& error);
  ~StudyDatabase() override;

  bool Write(std::span<const StudyRow> rows) override;
  // Closes the database and puts it in place.
  bool Finish(std::string& error);
  const std::string& Error() const { return error_; }
  // The database being written, readable once Finish has run.
  const std::string& Path() const;

 private:
  friend bool MergeStudies(const std::vector<std::string>&, const std::string&,
                           const std::string&, std::string&);
  struct State;
  explicit StudyDatabase(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  std::string error_;
};

// Reads the study's description from a database written by StudyDatabase.
std::optional<StudyInfo> ReadStudyInfo(const std::string& path, std::string& error);

// Merges the shards of one study into the database that one run would have written (time
// columns aside): every shard of the same study, each once. created is the time of the merge.
bool MergeStudies(const std::vector<std::string>& inputs, const std::string& output,
                  const std::string& created, std::string& error);

// The figures of a column: nearest-rank quantiles (the p-quantile of n values is the
// ceil(p * n)-th smallest), over the rows where it is not missing.
struct Distribution {
  std::uint64_t count = 0;
  double min = 0, median = 0, p90 = 0, p99 = 0, max = 0;
};

inline constexpr std::array<const char*, 6> kSummaryColumns = {
    "ratio_greedy", "ratio_shortened", "ratio_placement", "ratio_total", "visited", "time_us"};

struct StudySummary {
  std::uint64_t queries = 0;
  // Found: greedy, shortened, graph optimum, geometric optimum.
  std::array<std::uint64_t, 4> found{};
  std::array<Distribution, 6> columns;  // in kSummaryColumns' order
  // Ten buckets of straight-line distance of equal width from 0 to the largest: bucket k holds
  // the queries with floor(10 * straight / largest) = k (the largest itself in the last).
  double largestStraight = 0;
  struct Bucket {
    std::uint64_t queries = 0;
    std::array<Distribution, 6> columns;
  };
  std::array<Bucket, 10> buckets;
};

std::optional<StudySummary> SummarizeStudy(const std::string& path, std::string& error);

// What a study's query was, as a row of its database holds it.
struct StudyQuery {
  std::uint64_t query = 0;
  std::int32_t start = 0;  // file ids
  std::int32_t goal = 0;
  std::uint64_t taken = 0;
};

// A query by the value of one of its columns.
struct RankedQuery {
  std::uint64_t query = 0;
  std::int32_t start = 0;  // file ids
  std::int32_t goal = 0;
  double value = 0.0;
};

// The count queries with the largest value of column (among those where it is not NULL),
// largest first, and among equal values by query.
bool ReadWorstQueries(const std::string& path, const char* column, std::size_t count,
                      std::vector<RankedQuery>& queries, std::string& error);

// Streams the queries of a study database in query order until each returns false.
bool ReadStudyQueries(const std::string& path, const std::function<bool(const StudyQuery&)>& each,
                      std::string& error);

// The scenario rows of a study (those with a bucket), all together and by bucket: how many of
// each route were found, the mean ratio of each route's length to the published optimum (over
// the rows where it was found and the published optimum is above 0), and the bounds.
struct ScenarioGroup {
  std::int64_t bucket = 0;  // -1 for all of them
  std::uint64_t queries = 0;
  // Found, and the mean ratio to the published optimum, of greedy, shortened, graph optimum and
  // geometric optimum, with the number of rows each mean is over.
  std::array<std::uint64_t, 4> found{};
  std::array<std::optional<double>, 4> meanRatio;
  std::array<std::uint64_t, 4> ratioCount{};
  // Geometric optima above the published optimum by more than the figures' rounding, above it
  // by no more than that, and the same below the straight line.
  std::uint64_t abovePublished = 0;
  std::uint64_t aboveWithinRounding = 0;
  std::uint64_t belowStraight = 0;
  std::uint64_t belowWithinRounding = 0;
};
struct ScenarioSummary {
  ScenarioGroup all;
  std::vector<ScenarioGroup> buckets;  // ascending
};
std::optional<ScenarioSummary> SummarizeScenarios(const std::string& path, std::string& error);

// Streams (straight, ratio) or (x, y) pairs of two columns of the rows where both are present,
// in query order; for the plots.
bool ReadColumnPairs(const std::string& path, const char* x, const char* y,
                     const std::function<void(double, double)>& each, std::string& error);
