#include "tools/study_command.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <charconv>
#include <limits>
#include <memory>
#include <sstream>
#include <tuple>

#include "file_checksum.h"
#include "files/file_io.h"
#include "lab/grid/scenario_study.h"
#include "lab/study/study_csv.h"
#include "lab/study/study_database.h"
#include "tools/import_map_command.h"
#include "scene/scene_random.h"
#include "study_plots.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "tools/number_text.h"
#include "tools/progress_bar.h"
#include "command_line.h"
#include "option_kinds.h"

namespace {

std::string Queries(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " query" : " queries");
}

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
                   std::vector<QueryPair>& pairs, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ReportError(err, "could not read " + path);
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path + ": line " + std::to_string(number) + ": ";
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (fields.empty()) continue;
    if (fields.size() != 2) {
      ReportError(err, where + "expected two file ids, FROM and TO");
      return false;
    }
    QueryPair pair;
    std::uint32_t* ends[] = {&pair.start, &pair.goal};
    for (int i = 0; i < 2; ++i) {
      std::int32_t id = 0;
      const std::string& f = fields[static_cast<std::size_t>(i)];
      const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), id);
      if (ec != std::errc() || end != f.data() + f.size()) {
        ReportError(err, where + "\"" + f + "\" is not a whole number from -2147483648 to 2147483647");
        return false;
      }
      const auto record = RecordOfFileId(records, id);
      if (!record) {
        ReportError(err, where + "the graph has no waypoint with file id " + f);
        return false;
      }
      *ends[i] = static_cast<std::uint32_t>(*record);
    }
    pairs.push_back(pair);
  }
  if (in.bad()) {
    ReportError(err, "could not read " + path);
    return false;
  }
  return true;
}

JsonOutput DistributionJson(const Distribution& d) {
  if (d.count == 0) return {{"count", 0}, {"min", nullptr}, {"median", nullptr}, {"p90", nullptr},
                            {"p99", nullptr}, {"max", nullptr}};
  return {{"count", d.count}, {"min", d.min},   {"median", d.median},
          {"p90", d.p90},     {"p99", d.p99}, {"max", d.max}};
}

JsonOutput SummaryJson(const StudySummary& s) {
  JsonOutput columns = JsonOutput::object();
  for (std::size_t c = 0; c < kSummaryColumns.size(); ++c)
    columns[kSummaryColumns[c]] = DistributionJson(s.columns[c]);
  JsonOutput buckets = JsonOutput::array();
  for (std::size_t b = 0; b < s.buckets.size(); ++b) {
    JsonOutput bc = JsonOutput::object();
    for (std::size_t c = 0; c < kSummaryColumns.size(); ++c)
      bc[kSummaryColumns[c]] = DistributionJson(s.buckets[b].columns[c]);
    buckets.push_back({{"from", s.largestStraight * static_cast<double>(b) / 10.0},
                       {"to", s.largestStraight * static_cast<double>(b + 1) / 10.0},
                       {"queries", s.buckets[b].queries},
                       {"columns", bc}});
  }
  return {{"queries", s.queries},
          {"found", {{"greedy", s.found[0]}, {"shortened", s.found[1]},
                     {"graph_optimum", s.found[2]}, {"geometric_optimum", s.found[3]}}},
          {"columns", columns},
          {"largest_straight", s.largestStraight},
          {"by_straight", buckets}};
}

std::string Figure(const Distribution& d, double Distribution::*field) {
  return d.count == 0 ? "-" : NumberText(d.*field);
}

void DistributionTable(std::ostream& out, const std::array<Distribution, 6>& columns,
                       const char* indent) {
  for (std::size_t c = 0; c < kSummaryColumns.size(); ++c) {
    const Distribution& d = columns[c];
    out << indent << kSummaryColumns[c] << ": " << d.count << " values";
    if (d.count > 0) {
      out << ", min " << Figure(d, &Distribution::min) << ", median "
          << Figure(d, &Distribution::median) << ", p90 " << Figure(d, &Distribution::p90)
          << ", p99 " << Figure(d, &Distribution::p99) << ", max "
          << Figure(d, &Distribution::max);
    }
    out << '\n';
  }
}

void SummaryText(std::ostream& out, const StudySummary& s) {
  out << "found: greedy " << s.found[0] << ", shortened " << s.found[1] << ", graph optimum "
      << s.found[2] << ", geometric optimum " << s.found[3] << " of " << s.queries << '\n';
  DistributionTable(out, s.columns, "  ");
  out << "by straight-line distance, ten buckets up to " << NumberText(s.largestStraight)
      << ":\n";
  for (std::size_t b = 0; b < s.buckets.size(); ++b) {
    out << "  bucket " << b + 1 << " (" << NumberText(s.largestStraight * b / 10.0) << " to "
        << NumberText(s.largestStraight * (b + 1) / 10.0) << "): "
        << Queries(s.buckets[b].queries) << '\n';
    if (s.buckets[b].queries > 0) DistributionTable(out, s.buckets[b].columns, "    ");
  }
}

// The scenarios of the file, checked against the map, and the scene's obstacles against the
// map's borders in cells of the given size.
bool ReadScenarioQueries(const StudyOptions& options, const SceneRecords& records,
                         std::vector<ScenarioQuery>& queries, std::ostream& err) {
  GridMap map;
  if (!ReadMapFile(options.map, map, err)) return false;
  std::vector<std::uint8_t> bytes;
  if (const FileResult read = ReadWholeFile(options.scenarios, bytes);
      read.status != FileStatus::Ok) {
    ReportError(err, read.status == FileStatus::Missing ? options.scenarios + ": no such file"
                                                        : "could not read " + options.scenarios);
    return false;
  }
  std::string error;
  const auto scenarios = ParseScenarios(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
  if (!scenarios || !CheckScenarios(*scenarios, map, error)) {
    ReportError(err, options.scenarios + ": " + error);
    return false;
  }
  const std::vector<MapSegment> borders = BorderSegments(map, options.cell);
  bool same = borders.size() == records.obstacles.size();
  for (std::size_t i = 0; same && i < borders.size(); ++i) {
    const MapSegment& b = borders[i];
    same = records.obstacles[i] == ObstacleRecord{b.from.x, b.from.y, b.to.x, b.to.y};
  }
  if (!same) {
    ReportError(err, (options.files.obstaclePath.empty() ? std::string("the scene (no obstacle file)")
                                                         : options.files.obstaclePath) +
                         " does not hold the borders of " + options.map + " in cells of " +
                         std::to_string(options.cell) + " pixels (import-map --cell " +
                         std::to_string(options.cell) + " makes them)");
    return false;
  }
  queries = ScenarioQueries(*scenarios, options.cell);
  return true;
}

const char* const kRouteNames[] = {"greedy", "shortened", "graph optimum", "geometric optimum"};
const char* const kRouteKeys[] = {"greedy", "shortened", "graph_optimum", "geometric_optimum"};

JsonOutput ScenarioGroupJson(const ScenarioGroup& g) {
  JsonOutput found = JsonOutput::object(), ratio = JsonOutput::object();
  for (std::size_t i = 0; i < 4; ++i) {
    found[kRouteKeys[i]] = g.found[i];
    ratio[kRouteKeys[i]] = {{"mean", g.meanRatio[i] ? JsonOutput(*g.meanRatio[i]) : JsonOutput(nullptr)},
                            {"count", g.ratioCount[i]}};
  }
  JsonOutput json = {{"queries", g.queries},
                     {"found", found},
                     {"ratio_to_published", ratio},
                     {"above_published", g.abovePublished},
                     {"above_published_within_rounding", g.aboveWithinRounding},
                     {"below_straight", g.belowStraight},
                     {"below_straight_within_rounding", g.belowWithinRounding}};
  if (g.bucket >= 0) json["bucket"] = g.bucket;
  return json;
}

JsonOutput ScenarioSummaryJson(const ScenarioSummary& s) {
  JsonOutput buckets = JsonOutput::array();
  for (const ScenarioGroup& g : s.buckets) buckets.push_back(ScenarioGroupJson(g));
  JsonOutput json = ScenarioGroupJson(s.all);
  json["by_bucket"] = buckets;
  return json;
}

void ScenarioGroupText(std::ostream& out, const ScenarioGroup& g, const char* indent) {
  out << indent << "found: greedy " << g.found[0] << ", shortened " << g.found[1]
      << ", graph optimum " << g.found[2] << ", geometric optimum " << g.found[3] << " of "
      << g.queries << '\n';
  out << indent << "mean ratio to the published optimum:";
  for (std::size_t i = 0; i < 4; ++i) {
    out << (i ? ", " : " ") << kRouteNames[i] << ' '
        << (g.meanRatio[i] ? NumberText(*g.meanRatio[i]) : std::string("-")) << " ("
        << g.ratioCount[i] << ")";
  }
  out << '\n';
  out << indent << "geometric optimum above the published optimum: " << g.abovePublished
      << " (and " << g.aboveWithinRounding
      << " within the figures' rounding), below the straight line: " << g.belowStraight
      << " (and " << g.belowWithinRounding << " within the rounding)\n";
}

void ScenarioSummaryText(std::ostream& out, const ScenarioSummary& s) {
  out << "scenarios:\n";
  ScenarioGroupText(out, s.all, "  ");
  if (s.all.abovePublished > 0)
    out << "  a geometric optimum above the published optimum by more than the figures' rounding "
           "means the published figure is no path's length on this map (moving at any angle is "
           "never longer than 8-connected moves)\n";
  if (s.all.aboveWithinRounding > 0)
    out << "  within the rounding: the published figure is exact only to half a unit of its last "
           "printed digit, and both sums round each of their terms\n";
  if (s.all.belowStraight > 0)
    out << "  a geometric optimum below the straight line by more than the rounding is shorter "
           "than the distance itself: a fault of the optimum's search\n";
  if (s.all.belowWithinRounding > 0)
    out << "  below the straight line within the rounding: the path bends at a corner that lies "
           "exactly on the straight line, and its two lengths, each rounded, sum to a unit of "
           "the last place less than the line's one\n";
  out << "by bucket:\n";
  for (const ScenarioGroup& g : s.buckets) {
    out << "  bucket " << g.bucket << ": " << Queries(g.queries) << '\n';
    ScenarioGroupText(out, g, "    ");
  }
}

// A folder of its own for a database nobody asked to keep; removed with the object.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-study-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

int RunStudyCommand(const StudyOptions& options, ToolStreams streams) {
  SceneRecords records;
  if (!ReadSceneRecords(options.files, records, streams.err)) return kExitFailure;
  if (!options.plots.empty() && !CheckFolder(options.plots, streams.err)) return kExitFailure;

  std::string pairsText = "all";
  QuerySet set = QuerySet::AllPairs(records.waypoints.size());
  std::vector<ScenarioQuery> scenarios;
  const bool scenarioStudy = !options.scenarios.empty();
  const std::size_t n = records.waypoints.size();
  if (scenarioStudy) {
    if (!ReadScenarioQueries(options, records, scenarios, streams.err)) return kExitFailure;
    const auto scenSha = FileSha256(options.scenarios);
    const auto mapSha = FileSha256(options.map);
    if (!scenSha || !mapSha) {
      ReportError(streams.err, "could not read " + (scenSha ? options.map : options.scenarios));
      return kExitFailure;
    }
    pairsText = "scenarios " + options.scenarios + " sha256 " + *scenSha + " map " + options.map +
                " sha256 " + *mapSha + " cell " + std::to_string(options.cell);
  } else if (!options.pairsFile.empty()) {
    std::vector<QueryPair> pairs;
    if (!ReadPairsFile(options.pairsFile, records.waypoints, pairs, streams.err))
      return kExitFailure;
    const auto sha = FileSha256(options.pairsFile);
    if (!sha) {
      ReportError(streams.err, "could not read " + options.pairsFile);
      return kExitFailure;
    }
    pairsText = "file " + options.pairsFile + " sha256 " + *sha;
    set = QuerySet::Listed(std::move(pairs));
  } else if (options.sample) {
    if (n < 2) {
      ReportError(streams.err, "a sample needs at least two waypoints; the graph has " +
                                   std::to_string(n));
      return kExitFailure;
    }
    SceneRandom random(options.seed);
    std::vector<QueryPair> pairs;
    pairs.reserve(*options.sample);
    for (std::uint64_t k = 0; k < *options.sample; ++k) {
      QueryPair p;
      p.start = static_cast<std::uint32_t>(random.Below(n));
      do p.goal = static_cast<std::uint32_t>(random.Below(n));
      while (p.goal == p.start);
      pairs.push_back(p);
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const QueryPair& a, const QueryPair& b) { return a.start < b.start; });
    pairsText = "sample " + std::to_string(*options.sample) + " seed " + std::to_string(options.seed);
    set = QuerySet::Listed(std::move(pairs));
  }

  StudyInfo info;
  info.version = kStudyVersion;
  info.created = UtcNow();
  info.pairs = pairsText;
  info.queryCount = scenarioStudy ? scenarios.size() : set.Size();
  info.shard = options.shard;
  for (const auto& [path, name, sha] :
       {std::tuple{&options.files.graphPath, &info.graphFile, &info.graphSha256},
        std::tuple{&options.files.obstaclePath, &info.obstacleFile, &info.obstacleSha256}}) {
    *name = *path;
    if (path->empty()) continue;
    const auto digest = FileSha256(*path);
    if (!digest) {
      ReportError(streams.err, "could not read " + *path);
      return kExitFailure;
    }
    *sha = *digest;
  }

  ScratchFolder scratch;
  std::string databasePath = options.database;
  if (databasePath.empty()) {
    if (scratch.path.empty()) {
      ReportError(streams.err, "could not make a temporary folder for the study's database");
      return kExitFailure;
    }
    databasePath = scratch.path + "/study.sqlite";
  }
  std::string error;
  auto database = StudyDatabase::Create(databasePath, info, error);
  if (!database) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  std::unique_ptr<StudyCsv> csv;
  if (!options.csv.empty()) {
    csv = StudyCsv::Create(options.csv, error);
    if (!csv) {
      ReportError(streams.err, error);
      return kExitFailure;
    }
  }
  StudySinks sinks;
  sinks.Add(*database);
  if (csv) sinks.Add(*csv);

  ProgressBar bar(streams.err, "study",
                  scenarioStudy ? ScenarioShardQueries(scenarios.size(), options.shard)
                                : ShardQueries(set, options.shard),
                  options.progress);
  StudyRun run;
  run.threads = options.threads;
  run.shard = options.shard;
  run.progress = [&bar](std::uint64_t done, std::uint64_t) { bar.Update(done); };
  const auto t0 = std::chrono::steady_clock::now();
  bool ran = false;
  if (scenarioStudy) {
    ran = RunScenarioStudy(records.waypoints, records.obstacles, scenarios, run, sinks);
  } else {
    const LabScene scene(records.waypoints, records.obstacles);
    ran = RunStudy(scene, set, run, sinks);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  bar.Finish();
  if (!ran) {
    ReportError(streams.err, !database->Error().empty() ? database->Error() : csv->Error());
    return kExitFailure;
  }
  if (!database->Finish(error) || (csv && !csv->Finish(error))) {
    ReportError(streams.err, error);
    return kExitFailure;
  }

  const auto summary = SummarizeStudy(databasePath, error);
  if (!summary) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  std::optional<ScenarioSummary> scenarioSummary;
  if (scenarioStudy) {
    scenarioSummary = SummarizeScenarios(databasePath, error);
    if (!scenarioSummary) {
      ReportError(streams.err, error);
      return kExitFailure;
    }
  }
  std::vector<std::string> plots;
  if (!options.plots.empty() &&
      !WriteStudyPlots(databasePath, *summary, options.plots, plots, error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }

  const std::string shard =
      std::to_string(options.shard.index) + "/" + std::to_string(options.shard.count);
  if (options.json) {
    JsonOutput result = {{"queries", summary->queries},
                         {"set", pairsText},
                         {"shard", shard},
                         {"threads", options.threads},
                         {"seconds", seconds},
                         {"database", options.database.empty() ? JsonOutput(nullptr)
                                                               : JsonOutput(options.database)},
                         {"csv", options.csv.empty() ? JsonOutput(nullptr) : JsonOutput(options.csv)},
                         {"plots", plots},
                         {"summary", SummaryJson(*summary)}};
    if (scenarioSummary) result["scenarios"] = ScenarioSummaryJson(*scenarioSummary);
    WriteJson(streams.out, result);
  } else {
    std::ostream& out = streams.out;
    out << "study of " << Queries(summary->queries) << " (" << pairsText << ", shard "
        << shard << ") on " << Counted(static_cast<std::uint64_t>(options.threads), "thread")
        << " in " << NumberText(seconds) << " s\n";
    if (!options.database.empty()) out << "wrote " << options.database << '\n';
    if (!options.csv.empty()) out << "wrote " << options.csv << '\n';
    for (const std::string& p : plots) out << "wrote " << p << '\n';
    SummaryText(out, *summary);
    if (scenarioSummary) ScenarioSummaryText(out, *scenarioSummary);
  }
  return FinishOutput(streams);
}

int RunStudyMerge(const StudyMergeOptions& options, ToolStreams streams) {
  std::string error;
  if (!MergeStudies(options.inputs, options.output, UtcNow(), error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  const auto info = ReadStudyInfo(options.output, error);
  if (!info) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  if (options.json) {
    WriteJson(streams.out, {{"output", options.output},
                            {"shards", options.inputs.size()},
                            {"queries", info->queryCount}});
  } else {
    streams.out << "merged " << Counted(options.inputs.size(), "shard") << " into "
                << options.output << " (" << Queries(info->queryCount) << ")\n";
  }
  return FinishOutput(streams);
}

void AddStudyCommand(CommandLine& commands) {
  auto options = std::make_shared<StudyOptions>();
  CLI::App& study = commands.AddCommand(
      "study", "Every query of a set of pairs, with the four routes, into SQLite and CSV",
      [options, streams = commands.Streams(), terminal = commands.StderrIsTerminal()] {
        options->progress = terminal;
        return RunStudyCommand(*options, streams);
      });
  study.require_subcommand(0, 1);
  AddSceneFileOptions(study, options->files);
  CLI::Option* all = study.add_option_function<std::string>(
                              "--pairs", [](const std::string&) {},
                              "all: every ordered pair (the default)")
                         ->check(CLI::IsMember({"all"}));
  CLI::Option* sample = AddWholeNumberOption(study, "--sample", options->sample, std::uint64_t{1},
                                             kMaxStudySample, "N pairs drawn at random");
  CLI::Option* seed =
      AddWholeNumberOption(study, "--seed", options->seed, std::uint64_t{0},
                           std::numeric_limits<std::uint64_t>::max(), "The seed of the sample")
          ->needs(sample);
  sample->needs(seed);
  CLI::Option* pairsFile = AddFileOption(study, "--pairs-file", options->pairsFile,
                                         "Pairs from a file: FROM TO (file ids) per line");
  CLI::Option* scen = AddFileOption(
      study, "--scen", options->scenarios,
      "The scenarios of the grid map the scene was imported from (with --map)");
  CLI::Option* map =
      AddFileOption(study, "--map", options->map, "The grid map of --scen")->needs(scen);
  scen->needs(map);
  AddCellSizeOption(study, options->cell)->needs(scen);
  all->excludes(sample)->excludes(pairsFile)->excludes(scen);
  sample->excludes(pairsFile)->excludes(scen);
  pairsFile->excludes(scen);
  AddWholeNumberOption(study, "--threads", options->threads, 1, kMaxStudyThreads,
                       "Threads to run the queries on");
  AddReadOption(
      study, "--shard",
      [options](const std::string& text) -> std::string {
        const std::optional<Shard> shard = ParseShard(text);
        if (!shard) return "\"" + text + "\" is not K/N with 1 <= K <= N";
        options->shard = *shard;
        return {};
      },
      "Only shard K of N of the query set, K/N");
  AddFileOption(study, "--db", options->database, "The SQLite database to write");
  AddFileOption(study, "--csv", options->csv, "The CSV file to write");
  AddFileOption(study, "--plots", options->plots, "A folder for the PNG plots");
  AddJsonFlag(study, options->json);

  auto merge = std::make_shared<StudyMergeOptions>();
  CLI::App& mergeCommand = commands.AddSubcommand(
      study, "merge", "Merge the shards of one study into the database one run would have written",
      [merge, streams = commands.Streams()] { return RunStudyMerge(*merge, streams); });
  mergeCommand.add_option("inputs", merge->inputs, "The shards' databases")
      ->required()
      ->check(CLI::Validator(
          [](std::string& text) { return text.empty() ? std::string("the file name is empty") : ""; },
          ""));
  AddFileOption(mergeCommand, "-o,--output", merge->output, "The merged database")->required();
  AddJsonFlag(mergeCommand, merge->json);
}
