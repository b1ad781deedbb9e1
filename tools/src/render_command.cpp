#include "tools/render_command.h"

#include "lab/comparison/route_lab.h"
#include "tools/compare_command.h"
#include "tools/json_output.h"
#include "tools/number_text.h"
#include "command_line.h"
#include "option_kinds.h"
#include "pending_outputs.h"
#include "scene_picture.h"

namespace {

namespace colour = overlay_colour;

constexpr LONG kLegendRows = 3 * kStripLine + 2 * kStripMargin;
constexpr std::uint32_t kGraphOptimum = colour::kOrange;
constexpr std::uint32_t kGeometricOptimum = colour::kMagenta;

// The editor's painting with the route (route) and without it (plain): the optima are drawn
// over the scene three pixels wide, then every pixel that the editor's route drawing changed is
// put back, so its route and step numbers stay on top.
Surface ComparePicture(const Surface& route, const Surface& plain, const SceneRecords& records,
                       const RouteComparison& c, bool shortened) {
  Surface picture = WithStrip(plain, kLegendRows);
  const LONG width = plain.width, height = plain.height;
  Overlay o(picture);
  const RECT client{0, 0, width, height};
  o.ClipTo(&client);
  std::vector<PixelPoint> graph, geometric;
  for (std::size_t s : c.graph.steps) graph.push_back(PixelOf(records.waypoints[s].position));
  for (const PlanePoint& p : c.geometric.points) geometric.push_back(PixelOf(p.x, p.z));
  for (const auto& [points, colour] : {std::pair{&graph, kGraphOptimum},
                                       std::pair{&geometric, kGeometricOptimum}})
    for (std::size_t i = 0; i + 1 < points->size(); ++i)
      o.ThickLine((*points)[i], (*points)[i + 1], colour);
  PutRouteOnTop(picture, route, plain);

  o.ClipTo(nullptr);
  const EditorRoute& editor = shortened ? c.editor.shortened : c.editor.greedy;
  const auto row = [&](int line) { return height + kStripMargin + line * kStripLine; };
  const auto length = [](bool found, std::size_t count, const char* noun, double value) {
    return found ? Counted(count, noun) + ", length " + NumberText(value) : std::string("none");
  };
  o.LineEntry(kStripMargin, row(0), colour::kEditorRoute,
              std::string("the editor's route") + (shortened ? " (shortened): " : ": ") +
                  length(editor.found, editor.steps.size(), "step", editor.length));
  o.LineEntry(kStripMargin, row(1), kGraphOptimum,
              "graph optimum, the shortest over the links: " +
                  length(c.graph.found, c.graph.steps.size(), "step", c.graph.length));
  o.LineEntry(kStripMargin, row(2), kGeometricOptimum,
              "geometric optimum, the shortest in the plane: " +
                  (c.geometric.found ? length(true, c.geometric.points.size(), "point",
                                              c.geometric.length)
                                     : "none (" + c.geometric.reason + ")"));
  return picture;
}

}  // namespace

int RunRender(const RenderOptions& options, ToolStreams streams) {
  SceneRecords records;
  if (!ReadSceneRecords(options.files, records, streams.err)) return kExitFailure;
  std::optional<std::size_t> from, to;
  if (options.from && options.to) {
    std::size_t f = 0, t = 0;
    if (!FindEndpoints(options.files, records.waypoints, *options.from, *options.to, f, t,
                       streams.err))
      return kExitFailure;
    from = f;
    to = t;
  }

  // The route is searched as a pick of start and goal does; the mode line reads "setting
  // start/end" with a route and "adding points" without.
  std::vector<EditorView> views = {
      {from ? EditMode::Endpoints : EditMode::Points, options.shorten, from, to}};
  if (options.compare) views.push_back({EditMode::Endpoints, options.shorten, {}, {}});
  std::string error;
  const std::vector<PaintedView> painted =
      PaintViews(records, options.width, options.height, views, error);
  if (painted.empty()) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  Surface picture = painted[0].pixels;
  RouteComparison comparison;
  if (options.compare) {
    const LabScene scene(records.waypoints, records.obstacles);
    comparison = CompareQuery(scene, *from, *to);
    picture = ComparePicture(painted[0].pixels, painted[1].pixels, records, comparison,
                             options.shorten);
  }
  PendingOutputs outputs;
  if (!outputs.AddPng(options.image, picture, error) || !outputs.Save(error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }

  const bool found = painted[0].found;
  const std::size_t steps = painted[0].steps;
  const GraphPath& graph = comparison.graph;
  const GeometricPath& geometric = comparison.geometric;
  if (options.json) {
    JsonOutput result = {
        {"image", options.image}, {"width", picture.width}, {"height", picture.height}};
    if (from && to) result["route"] = {{"found", found}, {"steps", steps}};
    if (options.compare) {
      result["graph_optimum"] = {{"found", graph.found}, {"steps", graph.steps.size()}};
      result["geometric_optimum"] = {{"found", geometric.found},
                                     {"points", geometric.points.size()}};
    }
    WriteJson(streams.out, result);
  } else {
    streams.out << "wrote " << options.image << ", " << picture.width << " x " << picture.height;
    if (from && to) {
      streams.out << ", route " << (found ? "found" : "none") << " (" << Counted(steps, "step")
                  << ")";
    }
    if (options.compare) {
      streams.out << ", graph optimum "
                  << (graph.found ? "(" + Counted(graph.steps.size(), "step") + ")" : "none")
                  << ", geometric optimum "
                  << (geometric.found ? "(" + Counted(geometric.points.size(), "point") + ")"
                                      : "none");
    }
    streams.out << '\n';
  }
  return FinishOutput(streams);
}

void AddRenderCommand(CommandLine& commands) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App& render = commands.AddCommand(
      "render", "Paint the scene as the editor does, to a PNG file",
      [options, streams = commands.Streams()] { return RunRender(*options, streams); });
  AddSceneFileOptions(render, options->files);
  // Both ends or neither; the route is searched only when they are given.
  CLI::Option* from =
      AddFileIdOption(render, "--from", options->from, "The route's start (file id)");
  CLI::Option* to = AddFileIdOption(render, "--to", options->to, "The route's goal (file id)");
  from->needs(to);
  to->needs(from);
  AddNoShortenFlag(render, options->shorten, "Draw the route as the search found it")
      ->needs(from);
  render
      .add_flag("--compare", options->compare,
                "Draw the graph optimum and the geometric optimum under the route, with a legend")
      ->needs(from);
  AddClientSizeOption(render, "--size", options->width, options->height,
                      "The client area, WxH (default 800x600)");
  AddFileOption(render, "-o,--output", options->image, "The PNG file")
      ->type_name("FILE.png")
      ->required();
  AddJsonFlag(render, options->json);
}
