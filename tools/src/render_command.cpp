#include "tools/render_command.h"

#include "lab/comparison/route_lab.h"
#include "tools/compare_command.h"
#include "tools/json_output.h"
#include "lab/number_text.h"
#include "command_line.h"
#include "option_kinds.h"
#include "painted_views.h"
#include "pending_outputs.h"
#include "pictures/compare_picture.h"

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
    picture = ComparePicture(scene, comparison, painted[0].pixels, painted[1].pixels,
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
