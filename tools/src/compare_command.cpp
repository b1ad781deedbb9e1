/*
 * Answers one query between two waypoints: it reads the scene files, turns the two file ids into
 * record indices, has CompareQuery work out the editor's greedy and shortened routes beside the
 * graph optimum and the geometric optimum, and prints the result. Routes travel through the code
 * as record indices and become file ids only on output. The JSON and the text are two separate
 * branches over the same comparison, so a new figure has to be added to both. FindEndpoints sits
 * outside the unnamed namespace because its declaration is shared through the header.
 */
#include "tools/compare_command.h"

#include <sstream>

#include "lab/record_of_file_id.h"
#include "lab/comparison/route_lab.h"
#include "tools/json_output.h"
#include "lab/number_text.h"
#include "command_line.h"
#include "option_kinds.h"

namespace {

// The numbers go out unchanged. They are used for the crossing and reversed lists, which refer to
// steps, so they must not be mapped to file ids as FileIds does.
JsonOutput Indices(const std::vector<std::size_t>& steps) {
  JsonOutput a = JsonOutput::array();
  for (std::size_t s : steps) a.push_back(s);
  return a;
}

// Each step must be a valid index into records, as nothing checks it here. With file ids 10, 11
// and 12 in the records, the steps 2, 0 give [12, 10].
JsonOutput FileIds(const std::vector<WaypointRecord>& records,
                   const std::vector<std::size_t>& steps) {
  JsonOutput a = JsonOutput::array();
  for (std::size_t s : steps) a.push_back(records[s].fileId);
  return a;
}

// A route that was not found gets null, so that a reader cannot take a leftover number for a real
// length.
JsonOutput Length(bool found, double length) {
  return found ? JsonOutput(length) : JsonOutput(nullptr);
}

JsonOutput EditorJson(const std::vector<WaypointRecord>& records, const EditorRoute& r) {
  return {{"found", r.found},
          {"steps", FileIds(records, r.steps)},
          {"length", Length(r.found, r.length)},
          {"crosses_obstacle", Indices(r.crossesObstacle)},
          {"reversed_jump", Indices(r.reversedJump)}};
}

// Each id brings its own leading space: ids 5 and 9 give " 5 9". RouteText prints one more space
// before it, which makes the two-space indent.
std::string IdsText(const std::vector<WaypointRecord>& records,
                    const std::vector<std::size_t>& steps) {
  std::string text;
  for (std::size_t s : steps) text += " " + std::to_string(records[s].fileId);
  return text;
}

// The text starts with a space, so callers end their words without one: 1 and 4 give " 1, 4", and
// an empty list gives an empty text.
std::string StepsText(const std::vector<std::size_t>& steps) {
  std::string text;
  for (std::size_t i = 0; i < steps.size(); ++i) text += (i ? ", " : " ") + std::to_string(steps[i]);
  return text;
}

// A missing route ends after "none", whatever the other arguments hold. The two lines on crossings
// and reversed jumps appear only when their lists have entries.
void RouteText(std::ostream& out, const char* name, const std::vector<WaypointRecord>& records,
               bool found, const std::vector<std::size_t>& steps, double length,
               const std::vector<std::size_t>& crossing,
               const std::vector<std::size_t>& reversed) {
  out << name << ": ";
  if (!found) {
    out << "none\n";
    return;
  }
  out << "found, " << Counted(steps.size(), "step") << ", length " << NumberText(length) << '\n'
      << " " << IdsText(records, steps) << '\n';
  if (!crossing.empty()) out << "  an obstacle crosses steps" << StepsText(crossing) << '\n';
  if (!reversed.empty())
    out << "  against the only link at steps" << StepsText(reversed) << '\n';
}

}  // namespace

// Gives record indices, not file ids. When an id is unknown its index is left as the caller set
// it, so the indices may be used only after a true result.
bool FindEndpoints(const SceneFileChoice& files, const std::vector<WaypointRecord>& records,
                   std::int32_t from, std::int32_t to, std::size_t& fromIndex,
                   std::size_t& toIndex, std::ostream& err) {
  const std::string graph = files.graphPath.empty() ? "the scene" : files.graphPath;
  bool known = true;
  // Each id is paired with a pointer to the caller's variable, so the loop can fill both outputs.
  // It goes on after a failure, so two unknown ids are both reported in one run.
  for (const auto& [id, index] : {std::pair{from, &fromIndex}, std::pair{to, &toIndex}}) {
    if (const auto found = RecordOfFileId(records, id)) {
      *index = *found;
    } else {
      ReportError(err, graph + " has no waypoint with file id " + std::to_string(id));
      known = false;
    }
  }
  return known;
}

int RunCompare(const CompareOptions& options, ToolStreams streams) {
  SceneRecords records;
  if (!ReadSceneRecords(options.files, records, streams.err)) return kExitFailure;
  std::size_t from = 0, to = 0;
  // The ids are resolved before the LabScene is built, so an unknown id ends the command without
  // any search.
  if (!FindEndpoints(options.files, records.waypoints, options.from, options.to, from, to,
                     streams.err))
    return kExitFailure;

  const LabScene scene(records.waypoints, records.obstacles);
  const RouteComparison c = CompareQuery(scene, from, to);
  // These lines serve both outputs: the below_one array in JSON and the indented lines under the
  // ratios in text.
  const std::vector<std::string> below = ExplainRatios(c);
  const auto& wp = records.waypoints;

  if (options.json) {
    JsonOutput result = JsonOutput::object();
    result["from"] = options.from;
    result["to"] = options.to;
    result["greedy"] = EditorJson(wp, c.editor.greedy);
    result["shortened"] = EditorJson(wp, c.editor.shortened);
    result["graph_optimum"] = {{"found", c.graph.found},
                               {"steps", FileIds(wp, c.graph.steps)},
                               {"length", Length(c.graph.found, c.graph.length)},
                               {"crosses_obstacle", Indices(c.graphCrossesObstacle)}};
    JsonOutput points = JsonOutput::array();
    // Each point goes out as a pair in the order x, z.
    for (const PlanePoint& p : c.geometric.points) points.push_back({p.x, p.z});
    result["geometric_optimum"] = {
        {"found", c.geometric.found},
        {"points", points},
        {"length", Length(c.geometric.found, c.geometric.length)},
        {"reason", c.geometric.found ? JsonOutput(nullptr) : JsonOutput(c.geometric.reason)}};
    // Every kind has an entry in ratios, null when it has no value. The reason for a null stands
    // under the same name in missing_ratios, which holds nothing for the kinds that have a value.
    JsonOutput ratios = JsonOutput::object(), missing = JsonOutput::object();
    for (RatioKind kind : kRatioKinds) {
      const Ratio& r = c.Of(kind);
      ratios[RatioName(kind)] = r.value ? JsonOutput(*r.value) : JsonOutput(nullptr);
      if (!r.value) missing[RatioName(kind)] = r.missing;
    }
    result["ratios"] = ratios;
    result["missing_ratios"] = missing;
    result["below_one"] = below;
    result["visited"] = c.editor.visited;
    result["taken"] = c.editor.taken;
    result["backups"] = c.editor.backups;
    result["time_us"] = c.editor.microseconds;
    WriteJson(streams.out, result);
    return FinishOutput(streams);
  }

  std::ostream& out = streams.out;
  out << "compare from " << options.from << " to " << options.to << '\n';
  const EditorRoute& g = c.editor.greedy;
  const EditorRoute& s = c.editor.shortened;
  RouteText(out, "greedy", wp, g.found, g.steps, g.length, g.crossesObstacle, g.reversedJump);
  RouteText(out, "shortened", wp, s.found, s.steps, s.length, s.crossesObstacle, s.reversedJump);
  // The graph optimum has no list of reversed jumps, so an empty one is passed and that line is
  // left out.
  RouteText(out, "graph optimum", wp, c.graph.found, c.graph.steps, c.graph.length,
            c.graphCrossesObstacle, {});
  out << "geometric optimum: ";
  if (c.geometric.found) {
    // The line break is followed by one space and each point adds another, so the row of points is
    // indented by two.
    out << "found, " << Counted(c.geometric.points.size(), "point") << ", length "
        << NumberText(c.geometric.length) << "\n ";
    for (const PlanePoint& p : c.geometric.points)
      out << " (" << NumberText(p.x) << ", " << NumberText(p.z) << ")";
    out << '\n';
  } else {
    out << "none: " << c.geometric.reason << '\n';
  }
  out << "ratios:";
  for (RatioKind kind : kRatioKinds) {
    const Ratio& r = c.Of(kind);
    // Greedy gets a space and the others a comma, so the line reads properly only while greedy
    // comes first in kRatioKinds.
    out << (kind == RatioKind::greedy ? " " : ", ") << RatioName(kind) << ' '
        << (r.value ? NumberText(*r.value) : "missing (" + r.missing + ")");
  }
  out << '\n';
  for (const std::string& line : below) out << "  " << line << '\n';
  out << "search: " << c.editor.visited
      << (c.editor.visited == 1 ? " visited entry, " : " visited entries, ") << c.editor.taken
      << " taken, " << Counted(c.editor.backups, "back-up") << ", "
      << NumberText(c.editor.microseconds) << " us\n";
  return FinishOutput(streams);
}

// The options are shared because parsing fills them after this function has returned. The run's
// lambda holds a copy of the pointer, and CommandLine keeps that lambda, so the references given
// to the options below stay valid until the run.
void AddCompareCommand(CommandLine& commands) {
  auto options = std::make_shared<CompareOptions>();
  CLI::App& compare = commands.AddCommand(
      "compare", "The editor's routes between two waypoints against the best ones, with ratios",
      [options, streams = commands.Streams()] { return RunCompare(*options, streams); });
  AddSceneFileOptions(compare, options->files);
  AddQueryEndpointOptions(compare, options->from, options->to);
  AddJsonFlag(compare, options->json);
}
