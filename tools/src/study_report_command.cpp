/*
 * Builds a single HTML page from a study's database: what was studied, summary tables, plots, and
 * the worst queries by each ratio with their compare pictures. RunStudyReport gathers the page in
 * memory, using a scratch folder for the plots, and saves it to the output folder in one step at
 * the end, with a PDF made by WeasyPrint if asked for. A scene that cannot be used costs only the
 * pictures, with the reason given on the page; other failures end the command with an error. The
 * small helpers at the top make the escaped cells and inline SVG the page is put together from.
 */
#include "tools/study_report_command.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "lab/comparison/route_lab.h"
#include "lab/folder_check.h"
#include "lab/number_text.h"
#include "lab/record_of_file_id.h"
#include "lab/study/file_checksum.h"
#include "lab/study/study_database.h"
#include "lab/study/study_plots.h"
#include "pictures/compare_picture.h"
#include "platform/vector_files.h"
#include "tools/client_size.h"
#include "tools/json_output.h"
#include "tools/scene_input.h"
#include "command_line.h"
#include "option_kinds.h"
#include "painted_views.h"
#include "pending_outputs.h"

namespace {

// Goes through the text once, character by character, so the ampersands it inserts are not escaped
// again. Single quotes stay as they are, so an attribute holding escaped text has to be written in
// double quotes, as it is below.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// An SVG file's text without its XML declaration, to stand inside the page.
std::string InlineSvg(const std::string& svg) {
  // Whatever stands before the root element belongs to a file of its own and has no place in the
  // body of an HTML page. Text without a root element comes back whole.
  const std::size_t start = svg.find("<svg");
  return start == std::string::npos ? svg : svg.substr(start);
}

// Only Cell escapes, because it takes free text; Number and Count below format numeric values and
// align them to the right through the class n.
std::string Cell(const std::string& text) { return "<td>" + Escaped(text) + "</td>"; }
std::string Number(double v) { return "<td class=\"n\">" + NumberText(v) + "</td>"; }
std::string Count(std::uint64_t v) { return "<td class=\"n\">" + std::to_string(v) + "</td>"; }

// Gives six cells in either case, a zero count and five dashes when there are no values, so that
// rows stay in line with kDistributionHeader.
std::string DistributionCells(const Distribution& d) {
  if (d.count == 0) return Count(0) + "<td>-</td><td>-</td><td>-</td><td>-</td><td>-</td>";
  return Count(d.count) + Number(d.min) + Number(d.median) + Number(d.p90) + Number(d.p99) +
         Number(d.max);
}

// The order must match the cells that DistributionCells writes.
const char* const kDistributionHeader =
    "<th>count</th><th>min</th><th>median</th><th>p90</th><th>p99</th><th>max</th>";

// A temporary folder for the plots, removed with the object.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    // mkdtemp replaces the six X characters in place, which is why it needs a string it can write
    // to. If it fails, path stays empty, and the caller must check for that before using the
    // folder.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvane-report-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    // The overload with an error code is used so that a failed removal is ignored and does not
    // throw out of the destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// Reads the bytes unchanged. A file that does not open gives false and leaves text alone; an empty
// file gives empty text and counts as read.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return static_cast<bool>(in) || in.eof();
}

// The compare pictures of the worst queries, or why there are none.
struct ScenePictures {
  // Either this is set or missing holds the reason; the report tests this one to decide whether to
  // draw.
  std::optional<SceneRecords> records;
  std::string missing;
};

// Tries three things in turn: the study must not be a scenario study, StudyOfFiles must accept the
// scene's files for it, and the files must be readable. The first that fails gives the reason.
// None of them is treated as an error of the command.
ScenePictures SceneOfStudy(const std::string& database, const StudyInfo& info) {
  ScenePictures p;
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  if (info.pairs.rfind("scenarios ", 0) == 0) {
    p.missing = "a scenario study's queries name waypoints added for each scenario, which the "
                "scene's files do not hold";
    return p;
  }
  std::string error;
  if (!StudyOfFiles(database, info, info.graphFile, info.obstacleFile, error)) {
    p.missing = error;
    return p;
  }
  SceneRecords records;
  // The reader's messages are caught in a string, so that they end up on the page as the reason
  // and not on the error stream.
  std::ostringstream err;
  if (!ReadSceneRecords({info.graphFile, info.obstacleFile}, records, err)) {
    p.missing = err.str();
    return p;
  }
  p.records = std::move(records);
  return p;
}

// The compare picture of a query, as render --compare draws it (SVG), or why there is none.
std::string ComparePictureSvg(const SceneRecords& records, const RankedQuery& q, std::string& error) {
  // The database names waypoints by file id, while the views and the comparison take record
  // indices.
  const auto from = RecordOfFileId(records.waypoints, q.start);
  const auto to = RecordOfFileId(records.waypoints, q.goal);
  if (!from || !to) {
    // Names the id that was not found; if both are missing, it names the start.
    error = "the scene has no waypoint with file id " + std::to_string(from ? q.goal : q.start);
    return {};
  }
  // The order matters below: the first view, with both endpoints, supplies the route, and the
  // second, with none, supplies the drawing of the bare scene.
  const EditorView views[] = {{EditMode::Endpoints, true, *from, *to, true},
                              {EditMode::Endpoints, true, {}, {}, true}};
  const std::vector<PaintedView> painted =
      PaintViews(records, kDefaultClientWidth, kDefaultClientHeight, views, error);
  // An empty string tells the caller that there is no picture; the reason is in error.
  if (painted.empty()) return {};
  const LabScene scene(records.waypoints, records.obstacles);
  const RouteComparison c = CompareQuery(scene, *from, *to);
  return InlineSvg(SvgText(CompareDrawing(scene, c, painted[1].drawing, painted[0].route, true)));
}

}  // namespace

int RunStudyReport(const StudyReportOptions& options, ToolStreams streams) {
  std::string error;
  // Checked before the database is read, so a bad output folder is reported before any of the
  // longer work.
  if (!CheckFolder(options.folder, error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  const std::optional<StudyInfo> info = ReadStudyInfo(options.database, error);
  // The summary is attempted only if the study's info was read. Testing summary alone therefore
  // covers both, and info can be dereferenced from here on.
  const std::optional<StudySummary> summary =
      info ? SummarizeStudy(options.database, error) : std::nullopt;
  if (!summary) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  // Lives until the function returns, by any path, and then removes the plots and the PDF's
  // working files. Nothing that is to be kept may stay in it.
  ScratchFolder scratch;
  std::vector<std::string> plots;
  if (scratch.path.empty()) {
    ReportError(streams.err, "could not make a temporary folder for the plots");
    return kExitFailure;
  }
  // SVG is asked for because the plots are set into the page as markup, not linked as files.
  if (!WriteStudyPlots(options.database, *summary, scratch.path, plots, error, PlotFormat::svg)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }

  const std::string scene = info->graphFile.empty() ? "the scene" : info->graphFile;
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Study of "
       << summary->queries << " queries on " << Escaped(scene) << "</title>\n<style>\n"
       << "body { font-family: 'DejaVu Sans', sans-serif; margin: 2em; color: #111; }\n"
       << "table { border-collapse: collapse; margin: 0.5em 0 1.5em; }\n"
       << "th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; }\n"
       << "td.n { text-align: right; font-variant-numeric: tabular-nums; }\n"
       << "figure { margin: 1em 0; } figure svg { max-width: 100%; height: auto; }\n"
       << "code { font-size: 0.9em; }\n"
       << "@media print { table { font-size: 7pt; } figure { break-inside: avoid; } }\n"
       << "</style>\n</head>\n<body>\n";
  html << "<h1>Study of " << summary->queries << " queries on " << Escaped(scene) << "</h1>\n";
  html << "<h2>What was studied</h2>\n<table id=\"study\">\n";
  // The size is written out and has to follow the rows: with fewer rows than ten, the last entries
  // would have null names.
  const std::array<std::pair<const char*, std::string>, 10> described = {{
      {"version", info->version},
      {"created", info->created},
      {"graph_file", info->graphFile},
      {"graph_sha256", info->graphSha256},
      {"obstacle_file", info->obstacleFile},
      {"obstacle_sha256", info->obstacleSha256},
      {"pairs", info->pairs},
      {"query_count", std::to_string(info->queryCount)},
      {"shard_index", std::to_string(info->shard.index)},
      {"shard_count", std::to_string(info->shard.count)},
  }};
  for (const auto& [name, value] : described)
    html << "<tr><th>" << name << "</th><td><code>" << Escaped(value) << "</code></td></tr>\n";
  html << "</table>\n";

  html << "<h2>Summary</h2>\n<table id=\"found\">\n<tr><th>route</th><th>found</th><th>of</th></tr>\n";
  // In the order of summary->found.
  const char* const routes[] = {"greedy", "shortened", "graph optimum", "geometric optimum"};
  for (std::size_t i = 0; i < 4; ++i)
    html << "<tr>" << Cell(routes[i]) << Count(summary->found[i]) << Count(summary->queries)
         << "</tr>\n";
  html << "</table>\n<table id=\"distributions\">\n<tr><th>column</th>" << kDistributionHeader
       << "</tr>\n";
  for (std::size_t c = 0; c < kSummaryColumns.size(); ++c)
    html << "<tr>" << Cell(kSummaryColumns[c]) << DistributionCells(summary->columns[c]) << "</tr>\n";
  html << "</table>\n<h3>By straight-line distance, ten buckets up to "
       << NumberText(summary->largestStraight) << "</h3>\n<table id=\"buckets\">\n"
       << "<tr><th>bucket</th><th>from</th><th>to</th><th>queries</th><th>column</th>"
       << kDistributionHeader << "</tr>\n";
  for (std::size_t b = 0; b < summary->buckets.size(); ++b) {
    const auto& bucket = summary->buckets[b];
    // One row for each pair of bucket and column, with the bucket's number, bounds and query count
    // repeated. With a largest distance of 200, the first bucket runs from 0 to 20 and the tenth
    // from 180 to 200. Empty buckets keep their rows, unlike in the study's text output.
    for (std::size_t c = 0; c < kSummaryColumns.size(); ++c) {
      html << "<tr>" << Count(b + 1)
           << Number(summary->largestStraight * static_cast<double>(b) / 10.0)
           << Number(summary->largestStraight * static_cast<double>(b + 1) / 10.0)
           << Count(bucket.queries) << Cell(kSummaryColumns[c])
           << DistributionCells(bucket.columns[c]) << "</tr>\n";
    }
  }
  html << "</table>\n<h2>Plots</h2>\n";
  for (const std::string& plot : plots) {
    std::string svg;
    if (!ReadText(plot, svg)) {
      ReportError(streams.err, "could not read " + plot);
      return kExitFailure;
    }
    // Only the file name is kept, because the folder is a temporary one that will be gone when the
    // page is read.
    html << "<figure class=\"plot\" data-name=\""
         << Escaped(std::filesystem::path(plot).filename().string()) << "\">\n"
         << InlineSvg(svg) << "</figure>\n";
  }

  html << "<h2>The " << kReportWorstQueries << " worst queries by each ratio</h2>\n";
  // The scene is read once and shared by the pictures of all four ratios.
  const ScenePictures pictures = SceneOfStudy(options.database, *info);
  if (!pictures.records)
    html << "<p class=\"missing\">No compare pictures: " << Escaped(pictures.missing) << "</p>\n";
  std::size_t drawn = 0;
  // Each name serves both to pick the ranking and as heading and attribute on the page. They are
  // fixed words without special characters, so they go in unescaped.
  for (const char* ratio : {"ratio_greedy", "ratio_shortened", "ratio_placement", "ratio_total"}) {
    std::vector<RankedQuery> worst;
    if (!ReadWorstQueries(options.database, ratio, kReportWorstQueries, worst, error)) {
      ReportError(streams.err, error);
      return kExitFailure;
    }
    html << "<h3>" << ratio << "</h3>\n<table class=\"worst\" data-ratio=\"" << ratio
         << "\">\n<tr><th>rank</th><th>query</th><th>start</th><th>goal</th><th>" << ratio
         << "</th></tr>\n";
    for (std::size_t k = 0; k < worst.size(); ++k)
      html << "<tr>" << Count(k + 1) << Count(worst[k].query) << "<td class=\"n\">" << worst[k].start << "</td><td class=\"n\">" << worst[k].goal
           << "</td>" << Number(worst[k].value) << "</tr>\n";
    html << "</table>\n";
    // Placed after the table, so that the ranking is still shown when there are no pictures.
    if (!pictures.records) continue;
    for (std::size_t k = 0; k < worst.size(); ++k) {
      // A query that ranks under several ratios is drawn again under each, and drawn counts every
      // one of these pictures. Once the scene is usable, a picture that fails ends the whole
      // report.
      const std::string svg = ComparePictureSvg(*pictures.records, worst[k], error);
      if (svg.empty()) {
        ReportError(streams.err, error);
        return kExitFailure;
      }
      html << "<figure class=\"compare\" data-ratio=\"" << ratio << "\" data-query=\""
           << worst[k].query << "\">\n" << svg << "<figcaption>" << ratio << " rank " << k + 1
           << ": query " << worst[k].query << " from " << worst[k].start << " to "
           << worst[k].goal << ", " << NumberText(worst[k].value) << "</figcaption>\n</figure>\n";
      ++drawn;
    }
  }
  html << "</body>\n</html>\n";

  const std::string page = (std::filesystem::path(options.folder) / "report.html").string();
  const std::string pdf = (std::filesystem::path(options.folder) / "report.pdf").string();
  PendingOutputs outputs;
  outputs.AddText(page, html.str());
  if (options.pdf) {
    // WeasyPrint lays out the page (inline SVG included) without a browser; it reads the page
    // from a scratch copy and writes into the scratch folder, so both files are saved together.
    const std::string scratchPage = scratch.path + "/report.html";
    const std::string scratchPdf = scratch.path + "/report.pdf";
    {
      // The block ends the stream's life, which flushes and closes the file before the child
      // process opens it.
      std::ofstream out(scratchPage, std::ios::binary);
      out << html.str();
      if (!out) {
        ReportError(streams.err, "could not write " + scratchPage);
        return kExitFailure;
      }
    }
    const pid_t child = fork();
    if (child == 0) {
      // The program is looked up on the PATH and started without a shell, so paths with spaces
      // arrive as single arguments. The call returns only if the start failed.
      execlp("weasyprint", "weasyprint", "--quiet", scratchPage.c_str(), scratchPdf.c_str(),
             static_cast<char*>(nullptr));
      // Leaves the child at once, without destructors or flushing of buffers. A normal return
      // would remove the scratch folder the parent still needs and could write buffered output
      // twice. The code 127 is the shell's own for a command not found, and the parent looks for
      // it below.
      _exit(127);
    }
    // Starting at 0 gives the message below a defined value to test when fork fails: 0 reads as a
    // normal exit with code 0, not 127, so the general message is chosen.
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      ReportError(streams.err, WIFEXITED(status) && WEXITSTATUS(status) == 127
                                   ? "the PDF needs weasyprint (Debian's package weasyprint)"
                                   : "weasyprint could not make the PDF of " + page);
      return kExitFailure;
    }
    // Read into memory now, since the scratch folder goes away when the function returns.
    std::ifstream in(scratchPdf, std::ios::binary);
    outputs.AddBytes(pdf, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }
  // Page and PDF are handed over in one call, after everything that can fail in making them.
  if (!outputs.Save(error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  if (options.json) {
    // The pdf key is present either way, and null when no PDF was asked for.
    WriteJson(streams.out, {{"report", page},
                            {"pdf", options.pdf ? JsonOutput(pdf) : JsonOutput(nullptr)},
                            {"plots", plots.size()},
                            {"pictures", drawn}});
  } else {
    streams.out << "wrote " << page << " (" << plots.size() << " plots, " << drawn
                << " compare pictures)\n";
    if (options.pdf) streams.out << "wrote " << pdf << '\n';
  }
  return FinishOutput(streams);
}

void AddStudyReportCommand(CommandLine& commands, CLI::App& study) {
  // Shared with the callback, which keeps the options alive until the command runs, after this
  // function has returned.
  auto options = std::make_shared<StudyReportOptions>();
  CLI::App& report = commands.AddSubcommand(
      study, "report", "One HTML page of a study: its files, summary, plots and worst queries",
      [options, streams = commands.Streams()] { return RunStudyReport(*options, streams); });
  AddFileOption(report, "database", options->database, "The study's database")
      ->type_name("FILE.sqlite")
      ->required();
  AddFolderOption(report, "-o,--output", options->folder, "An existing folder for report.html")
      ->required();
  report.add_flag("--pdf", options->pdf, "Also report.pdf, made by WeasyPrint");
  AddJsonFlag(report, options->json);
}
