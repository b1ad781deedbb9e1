/*
 * Defines the study command and its merge subcommand: the options on the command line and the two
 * functions that run the jobs. Parsing fills an options object held by shared pointer, and the
 * command's callback then passes that object and the streams to RunStudyCommand or
 * RunStudyMergeCommand. Each of these calls its job, prints the result as JSON or text and turns
 * the outcome into an exit code. The report subcommand is attached here too, but runs elsewhere.
 */
#include "tools/study_command.h"

#include <limits>
#include <memory>
#include <optional>

#include "lab/number_text.h"
#include "tools/json_output.h"
#include "tools/progress_bar.h"
#include "command_line.h"
#include "option_kinds.h"
#include "study_output.h"
#include "study_report.h"

// Stops with kExitFailure when the scene cannot be read or the job gives no result; in the second
// case the job's error text is reported first.
int RunStudyCommand(const StudyCommandOptions& options, ToolStreams streams) {
  SceneRecords records;
  if (!ReadSceneRecords(options.files, records, streams.err)) return kExitFailure;
  // Works on a copy because options is const; the two scene paths are given as file options and
  // have to be carried into the study's own options.
  StudyOptions study = options.study;
  study.graphFile = options.files.graphPath;
  study.obstacleFile = options.files.obstaclePath;
  // The bar needs the total, which is known only once the job reports it, so it starts empty. The
  // first callback has to come before the other two, which dereference it. The callbacks hold
  // references to locals, so progress must not be used after this function returns.
  std::optional<ProgressBar> bar;
  const StudyProgress progress{
      [&](std::uint64_t total) { bar.emplace(streams.err, "study", total, options.progress); },
      [&](std::uint64_t done) { bar->Update(done); }, [&] { bar->Finish(); }};
  std::string error;
  const std::optional<StudyResult> result =
      RunStudyJob(study, records.waypoints, records.obstacles, progress, error);
  if (!result) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  if (options.json) {
    WriteJson(streams.out, StudyJson(*result, study.database, study.csv));
  } else {
    PrintStudy(streams.out, *result, study.database, study.csv);
  }
  return FinishOutput(streams);
}

int RunStudyMergeCommand(const StudyMergeCommandOptions& options, ToolStreams streams) {
  std::string error;
  const std::optional<StudyInfo> info = MergeStudyJob(options.merge, error);
  if (!info) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  const StudyMergeOptions& merge = options.merge;
  if (options.json) {
    WriteJson(streams.out, {{"output", merge.output},
                            {"shards", merge.inputs.size()},
                            {"queries", info->queryCount}});
  } else {
    streams.out << "merged " << Counted(merge.inputs.size(), "shard") << " into " << merge.output
                << " (" << Counted(info->queryCount, "query", "queries") << ")\n";
  }
  return FinishOutput(streams);
}

void AddStudyCommand(CommandLine& commands) {
  // The callback's copy of this pointer keeps the options alive after this function returns. The
  // raw options pointer below points into the same object, so it stays valid only as long as that
  // copy does.
  auto command = std::make_shared<StudyCommandOptions>();
  StudyOptions* options = &command->study;
  CLI::App& study = commands.AddCommand(
      "study", "Every query of a set of pairs, with the four routes, into SQLite and CSV",
      [command, streams = commands.Streams(), terminal = commands.StderrIsTerminal()] {
        command->progress = terminal;
        return RunStudyCommand(*command, streams);
      });
  // study may stand alone or be followed by one subcommand, report or merge.
  study.require_subcommand(0, 1);
  AddSceneFileOptions(study, command->files);
  // The value is thrown away, since every ordered pair is already the default. The option exists
  // so that the default can be named, and so that it can exclude the other sources of pairs.
  CLI::Option* all = study.add_option_function<std::string>(
                              "--pairs", [](const std::string&) {},
                              "all: every ordered pair (the default)")
                         ->check(CLI::IsMember({"all"}).description(""))
                         ->type_name("all");
  CLI::Option* sample = AddWholeNumberOption(study, "--sample", options->sample, std::uint64_t{1},
                                             kMaxStudySample, "N pairs drawn at random");
  CLI::Option* seed =
      AddWholeNumberOption(study, "--seed", options->seed, std::uint64_t{0},
                           std::numeric_limits<std::uint64_t>::max(), "The seed of the sample")
          ->type_name("S")
          ->needs(sample);
  // Together with the seed's own needs, this makes the two options a pair: --sample without --seed
  // is refused, and so is --seed without --sample.
  sample->needs(seed);
  CLI::Option* pairsFile = AddFileOption(study, "--pairs-file", options->pairsFile,
                                         "Pairs from a file: FROM TO (file ids) per line");
  CLI::Option* scen = AddFileOption(
      study, "--scen", options->scenarios,
      "The scenarios of the grid map the scene was imported from (with --map)")
      ->type_name("FILE.scen");
  CLI::Option* map = AddFileOption(study, "--map", options->map, "The grid map of --scen")
                         ->type_name("FILE.map")
                         ->needs(scen);
  // The same two-way tie as for sample and seed: neither --scen nor --map is accepted alone.
  scen->needs(map);
  AddCellSizeOption(study, options->cell)->needs(scen);
  // An exclusion in CLI11 works in both directions, so these three lines cover all six pairings of
  // the four sources, and at most one can be given.
  all->excludes(sample)->excludes(pairsFile)->excludes(scen);
  sample->excludes(pairsFile)->excludes(scen);
  pairsFile->excludes(scen);
  AddWholeNumberOption(study, "--threads", options->threads, 1, kMaxStudyThreads,
                       "Threads to run the queries on");
  AddReadOption(
      study, "--shard",
      [command](const std::string& text) -> std::string {
        // The handler answers with a message for text that is no shard, such as 5/4, and with an
        // empty string on success. The stored shard changes only after a good parse.
        const std::optional<Shard> shard = ParseShard(text);
        if (!shard) return "\"" + text + "\" is not K/N with 1 <= K <= N";
        command->study.shard = *shard;
        return {};
      },
      "Only shard K of N of the query set, K/N", "K/N");
  AddFileOption(study, "--db", options->database, "The SQLite database to write")
      ->type_name("FILE.sqlite");
  AddFileOption(study, "--csv", options->csv, "The CSV file to write")->type_name("FILE.csv");
  CLI::Option* plots =
      AddFolderOption(study, "--plots", options->plots, "An existing folder for the plots");
  study
      .add_option_function<std::string>(
          "--plot-format",
          [options](const std::string& format) {
            // The check below admits three names only, so the last branch stands for png.
            options->plotFormat = format == "svg"   ? PlotFormat::svg
                                  : format == "pdf" ? PlotFormat::pdf
                                                    : PlotFormat::png;
          },
          "The plots' format: png (the default), svg or pdf")
      ->check(CLI::IsMember({"png", "svg", "pdf"}))
      ->type_name("png|svg|pdf")
      ->needs(plots);
  AddJsonFlag(study, command->json);

  AddStudyReportCommand(commands, study);

  auto merge = std::make_shared<StudyMergeCommandOptions>();
  CLI::App& mergeCommand = commands.AddSubcommand(
      study, "merge", "Merge the shards of one study into the database one run would have written",
      [merge, streams = commands.Streams()] { return RunStudyMergeCommand(*merge, streams); });
  // The validator sees each input separately, so one empty name among several is enough to refuse
  // the command.
  mergeCommand.add_option("inputs", merge->merge.inputs, "The shards' databases")
      ->type_name("FILE.sqlite")
      ->required()
      ->check(CLI::Validator(
          [](std::string& text) { return text.empty() ? std::string("the file name is empty") : ""; },
          ""));
  AddFileOption(mergeCommand, "-o,--output", merge->merge.output, "The merged database")
      ->type_name("FILE.sqlite")
      ->required();
  AddJsonFlag(mergeCommand, merge->json);
}
