/*
 * Runs a study from its options to its summary. RunStudyJob settles which queries to run,
 * describes them for the database, runs this shard's part into a database and an optional CSV
 * file, and then computes the summaries and plots by reading that database back. A database is
 * therefore written even when none was asked for, in a scratch folder that lasts as long as the
 * job. The job ends at the first step that fails, with the reason in error. Shards run separately
 * are joined by MergeStudyJob.
 */
#include "lab/study/study_job.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>

#include "lab/folder_check.h"
#include "lab/grid/grid_map.h"
#include "lab/grid/scenario.h"
#include "lab/grid/scenario_scene.h"
#include "lab/lab_scene.h"
#include "lab/record_of_file_id.h"
#include "lab/study/file_checksum.h"
#include "lab/study/scenario_study.h"
#include "lab/study/study_csv.h"
#include "lab/study/study_plots.h"

namespace {

// gmtime_r fills a local struct instead of the shared one that gmtime uses. The result has whole
// seconds and a fixed width for four-digit years, so such texts sort by time.
std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// "FROM TO" per line, file ids; # starts a comment; blank lines are skipped.
bool ReadPairsFile(const std::string& path, const std::vector<WaypointRecord>& records,
                   std::vector<QueryPair>& pairs, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "could not read " + path;
    return false;
  }
  std::string line;
  // The number advances on skipped lines too, so it matches what an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path + ": line " + std::to_string(number) + ": ";
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    // Splitting on whitespace also drops the carriage return of a Windows line ending, which the
    // binary mode leaves in place.
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (fields.empty()) continue;
    if (fields.size() != 2) {
      error = where + "expected two file ids, FROM and TO";
      return false;
    }
    QueryPair pair;
    std::uint32_t* ends[] = {&pair.start, &pair.goal};
    for (int i = 0; i < 2; ++i) {
      std::int32_t id = 0;
      const std::string& f = fields[static_cast<std::size_t>(i)];
      const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), id);
      // from_chars stops quietly at the first character that does not fit, so "12x" reads as 12
      // without an error code. Comparing end with the end of the text catches that; ec catches no
      // digits and overflow.
      if (ec != std::errc() || end != f.data() + f.size()) {
        error = where + "\"" + f + "\" is not a whole number from -2147483648 to 2147483647";
        return false;
      }
      const auto record = RecordOfFileId(records, id);
      if (!record) {
        error = where + "the graph has no waypoint with file id " + f;
        return false;
      }
      *ends[i] = static_cast<std::uint32_t>(*record);
    }
    pairs.push_back(pair);
  }
  // getline stops the loop both at the end of the file and on a read error; bad() tells them
  // apart.
  if (in.bad()) {
    error = "could not read " + path;
    return false;
  }
  return true;
}

// The scenarios of the file, checked against the map, and the scene's obstacles against the
// map's borders in cells of the given size.
bool ReadScenarioQueries(const StudyOptions& options, const std::vector<ObstacleRecord>& obstacles,
                         std::vector<ScenarioQuery>& queries, std::string& error) {
  const std::optional<GridMap> map = ReadGridMapFile(options.map, error);
  if (!map) return false;
  const auto scenarios = ReadScenarioFile(options.scenarios, error);
  if (!scenarios) return false;
  if (!CheckScenarios(*scenarios, *map, error)) {
    error = options.scenarios + ": " + error;
    return false;
  }
  const std::vector<MapSegment> borders = BorderSegments(*map, options.cell);
  // The obstacles must be the same segments in the same order, with exactly equal coordinates.
  // Comparing the sizes first keeps obstacles[i] in range.
  bool same = borders.size() == obstacles.size();
  for (std::size_t i = 0; same && i < borders.size(); ++i) {
    const MapSegment& b = borders[i];
    same = obstacles[i] == ObstacleRecord{b.from.x, b.from.y, b.to.x, b.to.y};
  }
  if (!same) {
    error = (options.obstacleFile.empty() ? std::string("the scene (no obstacle file)")
                                          : options.obstacleFile) +
            " does not hold the borders of " + options.map + " in cells of " +
            std::to_string(options.cell) + " pixels (import-map --cell " +
            std::to_string(options.cell) + " makes them)";
    return false;
  }
  queries = ScenarioQueries(*scenarios, options.cell);
  return true;
}

// The queries of a study, and how they were chosen in the database's words.
struct ChosenQueries {
  // Goes into StudyInfo::pairs, which MergeStudies compares as text. A change of wording would
  // keep new shards from merging with existing ones.
  std::string set = "all";
  QuerySet pairs = QuerySet::AllPairs(0);
  std::vector<ScenarioQuery> scenarios;
  // Selects which of the two lists counts: scenarios when true, pairs when false.
  bool scenarioStudy = false;

  // The size of the whole study, whereas ShardCount gives the part that one shard runs.
  std::uint64_t Count() const { return scenarioStudy ? scenarios.size() : pairs.Size(); }
  std::uint64_t ShardCount(const Shard& shard) const {
    return scenarioStudy ? ScenarioShardQueries(scenarios.size(), shard)
                         : ShardQueries(pairs, shard);
  }
};

// The first option that is set wins: scenarios, then a pairs file, then a sample. With none of
// them the study covers all pairs.
bool ChooseQueries(const StudyOptions& options, const std::vector<WaypointRecord>& waypoints,
                   const std::vector<ObstacleRecord>& obstacles, ChosenQueries& chosen,
                   std::string& error) {
  const std::size_t n = waypoints.size();
  chosen.pairs = QuerySet::AllPairs(n);
  if (!options.scenarios.empty()) {
    chosen.scenarioStudy = true;
    if (!ReadScenarioQueries(options, obstacles, chosen.scenarios, error)) return false;
    const auto scenSha = FileSha256(options.scenarios);
    const auto mapSha = FileSha256(options.map);
    if (!scenSha || !mapSha) {
      error = "could not read " + (scenSha ? options.map : options.scenarios);
      return false;
    }
    // Paths and checksums are both part of the text, so shards merge only if they were run on
    // unchanged files named in the same way.
    chosen.set = "scenarios " + options.scenarios + " sha256 " + *scenSha + " map " +
                 options.map + " sha256 " + *mapSha + " cell " + std::to_string(options.cell);
  } else if (!options.pairsFile.empty()) {
    std::vector<QueryPair> pairs;
    if (!ReadPairsFile(options.pairsFile, waypoints, pairs, error)) return false;
    const auto sha = FileSha256(options.pairsFile);
    if (!sha) {
      error = "could not read " + options.pairsFile;
      return false;
    }
    chosen.set = "file " + options.pairsFile + " sha256 " + *sha;
    chosen.pairs = QuerySet::Listed(std::move(pairs));
  } else if (options.sample) {
    if (n < 2) {
      error = "a sample needs at least two waypoints; the graph has " + std::to_string(n);
      return false;
    }
    // The seed is recorded because it decides the sample: shards drawn with different seeds must
    // not be merged.
    chosen.set = "sample " + std::to_string(*options.sample) + " seed " +
                 std::to_string(options.seed);
    chosen.pairs = QuerySet::Sampled(n, *options.sample, options.seed);
  }
  return true;
}

// What the database records of the study: the scene's files with their checksums, and the set.
bool DescribeStudy(const StudyOptions& options, const ChosenQueries& chosen, StudyInfo& info,
                   std::string& error) {
  info.version = kStudyVersion;
  info.created = UtcNow();
  info.pairs = chosen.set;
  // This is the count for the whole study even when one shard is run, because MergeStudies
  // compares it with the rows of all shards together.
  info.queryCount = chosen.Count();
  info.shard = options.shard;
  for (const auto& [path, name, sha] :
       {std::tuple{&options.graphFile, &info.graphFile, &info.graphSha256},
        std::tuple{&options.obstacleFile, &info.obstacleFile, &info.obstacleSha256}}) {
    *name = *path;
    // Without an obstacle file the name is empty and the checksum is left as it was.
    if (path->empty()) continue;
    const auto digest = FileSha256(*path);
    if (!digest) {
      error = "could not read " + *path;
      return false;
    }
    *sha = *digest;
  }
  return true;
}

// A folder of its own for a database nobody asked to keep; removed with the object.
struct ScratchFolder {
  // Stays empty when the folder could not be made, so users of the object must check it first.
  std::string path;
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-study-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    // The overload with an error code is used so that a failed removal does not throw from the
    // destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// Runs the shard's queries into the database at databasePath and the CSV file, both put in
// place once every row is written; the seconds the queries took.
std::optional<double> RunQueries(const StudyOptions& options, const ChosenQueries& chosen,
                                 const StudyInfo& info, const std::string& databasePath,
                                 const std::vector<WaypointRecord>& waypoints,
                                 const std::vector<ObstacleRecord>& obstacles,
                                 const StudyProgress& progress, std::string& error) {
  // Both outputs are created before the queries start, so a path that cannot be written is
  // reported before the long work.
  auto database = StudyDatabase::Create(databasePath, info, error);
  if (!database) return std::nullopt;
  std::unique_ptr<StudyCsv> csv;
  if (!options.csv.empty()) {
    csv = StudyCsv::Create(options.csv, error);
    if (!csv) return std::nullopt;
  }
  StudySinks sinks;
  sinks.Add(*database);
  if (csv) sinks.Add(*csv);

  // The total is this shard's number of queries, which is what the updates count towards.
  if (progress.begin) progress.begin(chosen.ShardCount(options.shard));
  StudyRun run;
  run.threads = options.threads;
  run.shard = options.shard;
  run.progress = [&progress](std::uint64_t done, std::uint64_t) {
    if (progress.update) progress.update(done);
  };
  const auto t0 = std::chrono::steady_clock::now();
  bool ran = false;
  if (chosen.scenarioStudy) {
    ran = RunScenarioStudy(waypoints, obstacles, chosen.scenarios, run, sinks);
  } else {
    // The scene is built after the clock starts, so the time it takes is part of the reported
    // seconds.
    const LabScene scene(waypoints, obstacles);
    ran = RunStudy(scene, chosen.pairs, run, sinks);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (progress.end) progress.end();
  if (!ran) {
    error = !database->Error().empty() ? database->Error() : csv->Error();
    return std::nullopt;
  }
  // The CSV file is finished only if the database was; a failure of the database leaves it
  // uncommitted.
  if (!database->Finish(error) || (csv && !csv->Finish(error))) return std::nullopt;
  return seconds;
}

}  // namespace

std::optional<StudyResult> RunStudyJob(const StudyOptions& options,
                                       const std::vector<WaypointRecord>& waypoints,
                                       const std::vector<ObstacleRecord>& obstacles,
                                       const StudyProgress& progress, std::string& error) {
  // Checked first, so that a bad plot folder does not come to light only after the queries have
  // run.
  if (!options.plots.empty() && !CheckFolder(options.plots, error)) return std::nullopt;
  ChosenQueries chosen;
  if (!ChooseQueries(options, waypoints, obstacles, chosen, error)) return std::nullopt;
  StudyInfo info;
  if (!DescribeStudy(options, chosen, info, error)) return std::nullopt;

  // Declared at this level because the summaries and plots below still read the database in it. It
  // is removed on each way out of the function, including the errors.
  ScratchFolder scratch;
  std::string databasePath = options.database;
  if (databasePath.empty()) {
    if (scratch.path.empty()) {
      error = "could not make a temporary folder for the study's database";
      return std::nullopt;
    }
    databasePath = scratch.path + "/study.sqlite";
  }
  const std::optional<double> seconds = RunQueries(options, chosen, info, databasePath, waypoints,
                                                   obstacles, progress, error);
  if (!seconds) return std::nullopt;

  StudyResult result;
  result.set = chosen.set;
  result.shard = options.shard;
  result.threads = options.threads;
  result.seconds = *seconds;
  // RunQueries has closed and committed the database by now, so it can be opened again by its
  // path.
  std::optional<StudySummary> summary = SummarizeStudy(databasePath, error);
  if (!summary) return std::nullopt;
  result.summary = std::move(*summary);
  if (chosen.scenarioStudy) {
    result.scenarios = SummarizeScenarios(databasePath, error);
    if (!result.scenarios) return std::nullopt;
  }
  if (!options.plots.empty() &&
      !WriteStudyPlots(databasePath, result.summary, options.plots, result.plots, error,
                       options.plotFormat))
    return std::nullopt;
  return result;
}

// Reads the description back from the merged file, which also puts the output through the schema
// check of OpenStudy.
std::optional<StudyInfo> MergeStudyJob(const StudyMergeOptions& options, std::string& error) {
  if (!MergeStudies(options.inputs, options.output, UtcNow(), error)) return std::nullopt;
  return ReadStudyInfo(options.output, error);
}
