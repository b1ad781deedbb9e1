/*
 * Turns a finished study into output, either as a JSON object or as lines of text. StudyJson and
 * PrintStudy are the entry points. Both start with how the study was run and what it wrote, go on
 * to the summary with its ten distance buckets, and add the scenario part only if the result has
 * one. The helpers come in pairs, one for JSON and one for text, so a figure added to one form
 * usually needs adding to the other.
 */
#include "study_output.h"

#include "lab/number_text.h"

namespace {

std::string Queries(std::uint64_t n) { return Counted(n, "query", "queries"); }

// An empty distribution keeps all its keys but has null figures, so a reader finds the same shape
// each time and cannot mistake a missing figure for zero.
JsonOutput DistributionJson(const Distribution& d) {
  if (d.count == 0) return {{"count", 0}, {"min", nullptr}, {"median", nullptr}, {"p90", nullptr},
                            {"p99", nullptr}, {"max", nullptr}};
  return {{"count", d.count}, {"min", d.min},   {"median", d.median},
          {"p90", d.p90},     {"p99", d.p99}, {"max", d.max}};
}

// Columns are keyed by the names in kSummaryColumns, and s.columns and each bucket's columns are
// indexed in that same order.
JsonOutput SummaryJson(const StudySummary& s) {
  JsonOutput columns = JsonOutput::object();
  for (std::size_t c = 0; c < kSummaryColumns.size(); ++c)
    columns[kSummaryColumns[c]] = DistributionJson(s.columns[c]);
  JsonOutput buckets = JsonOutput::array();
  for (std::size_t b = 0; b < s.buckets.size(); ++b) {
    JsonOutput bc = JsonOutput::object();
    for (std::size_t c = 0; c < kSummaryColumns.size(); ++c)
      bc[kSummaryColumns[c]] = DistributionJson(s.buckets[b].columns[c]);
    // The bounds are tenths of the largest straight-line distance. With a largest distance of 50,
    // the bucket at index 3 runs from 50 * 3 / 10 = 15 to 50 * 4 / 10 = 20, and the next one
    // starts at that same 20.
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

// The field is chosen by pointer to member, so one function serves min, median, p90, p99 and max.
// With no values it gives a dash.
std::string Figure(const Distribution& d, double Distribution::*field) {
  return d.count == 0 ? "-" : NumberText(d.*field);
}

void DistributionTable(std::ostream& out, const std::array<Distribution, 6>& columns,
                       const char* indent) {
  // The loop runs over the names but indexes an array of six, so kSummaryColumns must not grow
  // past six without the array type changing too.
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
    // Buckets are numbered from 1 here, while the JSON gives only their bounds. With a largest
    // distance of 50, index 3 prints as bucket 4, 15 to 20.
    out << "  bucket " << b + 1 << " (" << NumberText(s.largestStraight * b / 10.0) << " to "
        << NumberText(s.largestStraight * (b + 1) / 10.0) << "): "
        << Queries(s.buckets[b].queries) << '\n';
    // An empty bucket keeps its heading line but gets no table, which would hold nothing but zero
    // counts.
    if (s.buckets[b].queries > 0) DistributionTable(out, s.buckets[b].columns, "    ");
  }
}

// Both lists follow the order of the found, meanRatio and ratioCount arrays, which are indexed by
// the same number. The first has the names for text, the second the keys for JSON; reordering one
// alone would put figures under the wrong route.
const char* const kRouteNames[] = {"greedy", "shortened", "graph optimum", "geometric optimum"};
const char* const kRouteKeys[] = {"greedy", "shortened", "graph_optimum", "geometric_optimum"};

JsonOutput ScenarioGroupJson(const ScenarioGroup& g) {
  JsonOutput found = JsonOutput::object(), ratio = JsonOutput::object();
  for (std::size_t i = 0; i < 4; ++i) {
    found[kRouteKeys[i]] = g.found[i];
    // A mean is optional: without one the value is null, and the count beside it tells how many
    // ratios went into it.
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
  // A negative bucket means the group belongs to no single bucket, so the key is left out.
  if (g.bucket >= 0) json["bucket"] = g.bucket;
  return json;
}

JsonOutput ScenarioSummaryJson(const ScenarioSummary& s) {
  JsonOutput buckets = JsonOutput::array();
  for (const ScenarioGroup& g : s.buckets) buckets.push_back(ScenarioGroupJson(g));
  // The overall group's object is the base, so its figures sit at the top level with by_bucket
  // added beside them.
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
    // The separator depends on the position: a space after the colon for the first route, a comma
    // before each later one. A route without a mean reads like "greedy - (0)".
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
  // Each explanation is printed only when its overall count is above zero, so a study without such
  // cases shows none of them. The buckets' own counts are not consulted here.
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
    // The number comes from the group itself, not from its place in the list, so gaps in the
    // numbering would show as they are.
    out << "  bucket " << g.bucket << ": " << Queries(g.queries) << '\n';
    ScenarioGroupText(out, g, "    ");
  }
}

}  // namespace

JsonOutput StudyJson(const StudyResult& result, const std::string& database,
                     const std::string& csv) {
  // An empty path means that file was not asked for and becomes null. The scenarios key, by
  // contrast, is absent altogether when the result has no scenario summary.
  JsonOutput json = {{"queries", result.summary.queries},
                     {"set", result.set},
                     {"shard", ShardText(result.shard)},
                     {"threads", result.threads},
                     {"seconds", result.seconds},
                     {"database", database.empty() ? JsonOutput(nullptr) : JsonOutput(database)},
                     {"csv", csv.empty() ? JsonOutput(nullptr) : JsonOutput(csv)},
                     {"plots", result.plots},
                     {"summary", SummaryJson(result.summary)}};
  if (result.scenarios) json["scenarios"] = ScenarioSummaryJson(*result.scenarios);
  return json;
}

void PrintStudy(std::ostream& out, const StudyResult& result, const std::string& database,
                const std::string& csv) {
  out << "study of " << Queries(result.summary.queries) << " (" << result.set << ", shard "
      << ShardText(result.shard) << ") on "
      << Counted(static_cast<std::uint64_t>(result.threads), "thread") << " in "
      << NumberText(result.seconds) << " s\n";
  // The files written are listed before the summary, one line each; an empty path gets no line.
  if (!database.empty()) out << "wrote " << database << '\n';
  if (!csv.empty()) out << "wrote " << csv << '\n';
  for (const std::string& p : result.plots) out << "wrote " << p << '\n';
  SummaryText(out, result.summary);
  if (result.scenarios) ScenarioSummaryText(out, *result.scenarios);
}

// Writes the form that --shard takes: index 2 and count 5 give 2/5.
std::string ShardText(const Shard& shard) {
  return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}
