/*
 * Declares the compare, study and merge subcommands on a CLI11 app and runs the one that was
 * given. The constructor binds the options to members of one Commands object; RunParsed, called
 * after the app has parsed, turns their texts into typed values and starts the command. Numbers
 * stay text in between: they are checked while parsing and converted later with the same bounds,
 * which is why RunParsed dereferences the results untested. A bound changed in one place has to be
 * changed in the other.
 */
#include "lab_cli.h"

#include "decimal_option.h"

#include <charconv>
#include <limits>

#include "tools/compare_command.h"
#include "tools/study_command.h"

namespace {

constexpr std::int32_t kIdMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIdMax = std::numeric_limits<std::int32_t>::max();

// Tells an option that was left out from one given an empty text, which the string alone cannot
// show.
std::optional<std::string> Given(const CLI::Option* option, const std::string& value) {
  if (option->count() == 0) return std::nullopt;
  return value;
}

}  // namespace

// CLI11 writes into these members through references, so the object sits on the heap at a fixed
// address and has to live until parsing is over. streams and terminal must stay the first two
// members, as the constructor initialises them by position.
struct LabCli::Commands {
  ToolStreams streams;
  bool terminal;
  CLI::App* compare;
  std::string compareGraph, compareObstacles, compareFrom, compareTo;
  CLI::Option *compareGraphOption, *compareObstacleOption;
  CompareOptions compareOptions;

  CLI::App* study;
  CLI::App* merge;
  // Validators run only on texts that were given, so the defaults for threads and shard must
  // themselves convert in RunParsed.
  std::string studyGraph, studyObstacles, pairs = "all", sample, seed = "0", threads = "1",
                                            shard = "1/1";
  CLI::Option *studyGraphOption, *studyObstacleOption, *sampleOption, *pairsOption, *seedOption;
  StudyOptions studyOptions;
  StudyMergeOptions mergeOptions;
};

LabCli::LabCli(CLI::App& app, ToolStreams streams, bool stderrIsTerminal)
    : commands_(new Commands{streams, stderrIsTerminal}) {
  Commands& c = *commands_;
  c.compare = app.add_subcommand(
      "compare", "The editor's routes between two waypoints against the best ones, with ratios");
  c.compareGraphOption = c.compare->add_option(
      "--graph", c.compareGraph, "The graph file (without either option: path.dat and obs.dat)");
  c.compareObstacleOption = c.compare->add_option("--obstacles", c.compareObstacles,
                                                  "The obstacle file");
  c.compare->add_option("--from", c.compareFrom, "The start's file id")
      ->required()
      ->check(DecimalIn(kIdMin, kIdMax));
  c.compare->add_option("--to", c.compareTo, "The goal's file id")
      ->required()
      ->check(DecimalIn(kIdMin, kIdMax));
  c.compare->add_flag("--json", c.compareOptions.json, "Print JSON");

  c.study = app.add_subcommand(
      "study", "Every query of a set of pairs, with the four routes, into SQLite and CSV");
  // study may stand alone or be followed by one subcommand, merge.
  c.study->require_subcommand(0, 1);
  c.studyGraphOption = c.study->add_option(
      "--graph", c.studyGraph, "The graph file (without either option: path.dat and obs.dat)");
  c.studyObstacleOption = c.study->add_option("--obstacles", c.studyObstacles,
                                              "The obstacle file");
  c.pairsOption = c.study->add_option("--pairs", c.pairs, "all: every ordered pair (the default)")
                      ->check(CLI::IsMember({"all"}));
  c.sampleOption = c.study->add_option("--sample", c.sample, "N pairs drawn at random")
                       ->check(DecimalIn<std::uint64_t>(1, 100000000));
  c.seedOption = c.study->add_option("--seed", c.seed, "The seed of the sample")
                     ->check(DecimalIn<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()))
                     ->needs(c.sampleOption);
  // With the needs above, --sample and --seed come together or not at all, so a random sample has
  // its seed named.
  c.sampleOption->needs(c.seedOption);
  CLI::Option* pairsFile = c.study->add_option("--pairs-file", c.studyOptions.pairsFile,
                                               "Pairs from a file: FROM TO (file ids) per line");
  // excludes works both ways in CLI11, so these three calls cover the three pairings of --pairs,
  // --sample and --pairs-file.
  c.pairsOption->excludes(c.sampleOption)->excludes(pairsFile);
  c.sampleOption->excludes(pairsFile);
  c.study->add_option("--threads", c.threads, "Threads to run the queries on")
      ->check(DecimalIn(1, 256));
  c.study->add_option("--shard", c.shard, "Only shard K of N of the query set, K/N")
      ->check(CLI::Validator(
          [](std::string& text) {
            // The same ParseShard reads the text again in RunParsed, so what passes here converts
            // there: 2/4 passes, 5/4 is refused.
            return ParseShard(text) ? std::string()
                                    : "\"" + text + "\" is not K/N with 1 <= K <= N";
          },
          ""));
  c.study->add_option("--db", c.studyOptions.database, "The SQLite database to write");
  c.study->add_option("--csv", c.studyOptions.csv, "The CSV file to write");
  c.study->add_option("--plots", c.studyOptions.plots, "A folder for the PNG plots");
  c.study->add_flag("--json", c.studyOptions.json, "Print JSON");

  // A child of study, so its required inputs and output are demanded only when merge itself is
  // given.
  c.merge = c.study->add_subcommand(
      "merge", "Merge the shards of one study into the database one run would have written");
  c.merge->add_option("inputs", c.mergeOptions.inputs, "The shards' databases")->required();
  c.merge->add_option("-o,--output", c.mergeOptions.output, "The merged database")->required();
  c.merge->add_flag("--json", c.mergeOptions.json, "Print JSON");
}

// Defined here, where Commands is complete, because unique_ptr cannot delete an incomplete type.
LabCli::~LabCli() = default;

std::optional<int> LabCli::RunParsed() {
  Commands& c = *commands_;
  if (c.compare->parsed()) {
    c.compareOptions.files = ChooseSceneFiles(Given(c.compareGraphOption, c.compareGraph),
                                              Given(c.compareObstacleOption, c.compareObstacles));
    c.compareOptions.from = *Decimal(c.compareFrom, kIdMin, kIdMax);
    c.compareOptions.to = *Decimal(c.compareTo, kIdMin, kIdMax);
    return RunCompare(c.compareOptions, c.streams);
  }
  // Tested before study, because giving merge marks its parent study as parsed too; in the other
  // order a merge would start a study.
  if (c.merge->parsed()) return RunStudyMerge(c.mergeOptions, c.streams);
  if (c.study->parsed()) {
    StudyOptions& o = c.studyOptions;
    o.files = ChooseSceneFiles(Given(c.studyGraphOption, c.studyGraph),
                               Given(c.studyObstacleOption, c.studyObstacles));
    // Without --sample, sample and seed keep the values StudyOptions gave them.
    if (c.sampleOption->count() > 0) {
      o.sample = *Decimal<std::uint64_t>(c.sample, 1, 100000000);
      o.seed = *Decimal<std::uint64_t>(c.seed, 0, std::numeric_limits<std::uint64_t>::max());
    }
    o.threads = *Decimal(c.threads, 1, 256);
    o.shard = *ParseShard(c.shard);
    o.progress = c.terminal;
    return RunStudyCommand(o, c.streams);
  }
  return std::nullopt;
}
