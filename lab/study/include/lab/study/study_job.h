#pragma once
// A whole study as one job: the queries chosen (every pair, a seeded sample, a file of pairs, or
// the scenarios of the grid map the scene was imported from), run on threads over one shard,
// their rows into a database (a scratch one when none is asked for) and a CSV file, summed up,
// and plotted. And the merge of a study's shards into the database one run would have written.
// Nothing is printed: the figures are returned, progress goes to the caller's callbacks, and a
// failure is the message of its cause.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/obstacle_record.h"
#include "files/waypoint_record.h"
#include "lab/grid/map_scene.h"
#include "lab/study/study.h"
#include "lab/study/study_database.h"
#include "lab/study/study_plots.h"
#include "version/project_version.h"

// The most pairs a sample draws, and the most threads a study runs on.
inline constexpr std::uint64_t kMaxStudySample = 100000000;
inline constexpr std::int32_t kMaxStudyThreads = 256;

// The version a study database records: the project's, so shards of one study must come from
// one version of the tool.
inline constexpr char kStudyVersion[] = "quorvane-cli study " QUORVANE_VERSION;

struct StudyOptions {
  // The files the scene was read from, as the database names them and by whose checksums; empty
  // for a file not read.
  std::string graphFile;
  std::string obstacleFile;
  // At most one way of choosing the pairs; with none, every ordered pair of distinct waypoints.
  std::optional<std::uint64_t> sample;  // this many pairs drawn at random with seed
  std::uint64_t seed = 0;
  std::string pairsFile;  // "FROM TO" (file ids) per line; # starts a comment
  // Or the scenarios of a grid map the scene was imported from, in cells of `cell` pixels.
  std::string scenarios;
  std::string map;
  std::int32_t cell = kDefaultCellSize;
  std::int32_t threads = 1;
  Shard shard;
  std::string database;  // empty: a scratch one for the summary, removed afterwards
  std::string csv;       // none when empty
  std::string plots;     // an existing folder for the plots; none when empty
  PlotFormat plotFormat = PlotFormat::png;
};

// What a study tells of its queries' progress, on the calling thread; each may be empty.
struct StudyProgress {
  // The queries are about to run: this many of them in the shard.
  std::function<void(std::uint64_t total)> begin;
  // After each batch: this many done.
  std::function<void(std::uint64_t done)> update;
  // The queries have run, or stopped; the summary and the plots follow.
  std::function<void()> end;
};

struct StudyResult {
  // How the queries were chosen, as the database records it ("all", "sample N seed S", ...).
  std::string set;
  Shard shard;
  std::int32_t threads = 1;
  // The wall-clock time of the queries.
  double seconds = 0.0;
  StudySummary summary;
  std::optional<ScenarioSummary> scenarios;  // a scenario study's
  std::vector<std::string> plots;            // the files written
};

// Runs the study over the scene of the records. The database, the CSV file and the plots are
// each whole or not written; nothing when a file cannot be read or written (error says why).
std::optional<StudyResult> RunStudyJob(const StudyOptions& options,
                                       const std::vector<WaypointRecord>& waypoints,
                                       const std::vector<ObstacleRecord>& obstacles,
                                       const StudyProgress& progress, std::string& error);

struct StudyMergeOptions {
  std::vector<std::string> inputs;  // the shards' databases
  std::string output;
};

// Merges the shards (see MergeStudies), stamped with the time of the merge; the merged
// database's description, or nothing (error says why).
std::optional<StudyInfo> MergeStudyJob(const StudyMergeOptions& options, std::string& error);
