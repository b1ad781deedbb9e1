/*
 * Paints the scene once or twice through the editor, turns the result into one picture and reports
 * it as text or JSON. Data runs from the scene files through records and views to paintings, and
 * the first painting is the picture asked for, while a second one without the route serves
 * comparison and link restyling. Raster and vector output share these steps but carry them out on
 * pixels or on a drawing list. The picture's bytes are made before the file is saved, and results
 * are printed only after the save succeeds.
 */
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
#include "pictures/link_style.h"
#include "platform/vector_files.h"

int RunRender(const RenderOptions& options, ToolStreams streams) {
  SceneRecords records;
  if (!ReadSceneRecords(options.files, records, streams.err)) return kExitFailure;
  std::optional<std::size_t> from, to;
  if (options.from && options.to) {
    // FindEndpoints fills plain indices, and the optionals are set only once it succeeds, so from
    // and to hold record indices, not file ids, from here on.
    std::size_t f = 0, t = 0;
    if (!FindEndpoints(options.files, records.waypoints, *options.from, *options.to, f, t,
                       streams.err))
      return kExitFailure;
    from = f;
    to = t;
  }

  // The route is searched as a pick of start and goal does; the mode line reads "setting
  // start/end" with a route and "adding points" without.
  // An image named .svg or .pdf is written from the list of what the painting draws.
  VectorFormat format{};
  // Doubles as the listed flag of the views below: the drawing lists are filled only for a vector
  // file, so a PNG run leaves them empty.
  const bool vector = VectorFormatOf(options.image, format);
  std::vector<EditorView> views = {
      {from ? EditMode::Endpoints : EditMode::Points, options.shorten, from, to, vector}};
  // The view without its route: the compare picture draws over it, and restyled links are
  // found against it.
  const LinkStyle links = ParseLinkStyle(options.links).value_or(LinkStyle::all);
  // When a second view is added it is painted[1] and also the last one. With links restyled but no
  // endpoints, the first view has no route already, so it stays the only view and is itself the
  // last.
  if (options.compare || (links != LinkStyle::all && from))
    views.push_back({EditMode::Endpoints, options.shorten, {}, {}, vector});
  std::string error;
  std::vector<PaintedView> painted = PaintViews(records, options.width, options.height, views, error);
  // At least one view is always asked for, so an empty result can only mean that the editor
  // failed.
  if (painted.empty()) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  std::vector<PaintedView> bare;
  if (links != LinkStyle::all) {
    // Only the last view is painted again without links. It never has a route, so it differs from
    // its bare twin by the links alone. For --links faint with both endpoints, that is painted[1]
    // against bare[0].
    bare = PaintViewsWithoutLinks(records, options.width, options.height,
                                  {views.data() + views.size() - 1, 1}, error);
    if (bare.empty()) {
      ReportError(streams.err, error);
      return kExitFailure;
    }
    // This has to come before the lists are copied or handed to CompareDrawing below, so that they
    // carry the restyled links. For a PNG the lists are empty, and the pixels are restyled further
    // down.
    for (PaintedView& p : painted) StyleLinks(p.drawing, links);
  }
  Surface picture = painted[0].pixels;
  VectorDrawing drawing = painted[0].drawing;
  // A listed view keeps its route apart from the rest, so it is appended last to lie on top of the
  // scene.
  drawing.Append(painted[0].route);
  RouteComparison comparison;
  if (options.compare) {
    const LabScene scene(records.waypoints, records.obstacles);
    // Both indices are set here because --compare needs --from and --from needs --to. A caller
    // that fills RenderOptions itself must keep to the same rule.
    comparison = CompareQuery(scene, *from, *to);
    if (vector) {
      drawing = CompareDrawing(scene, comparison, painted[1].drawing, painted[0].route,
                               options.shorten);
    } else {
      picture = ComparePicture(scene, comparison, painted[0].pixels, painted[1].pixels,
                               options.shorten);
    }
  }
  // The links the finished picture still shows, restyled.
  if (links != LinkStyle::all && !vector)
    StyleLinks(picture, painted.back().pixels, bare[0].pixels, links);
  const LONG width = vector ? drawing.width : picture.width;
  const LONG height = vector ? drawing.height : picture.height;
  PendingOutputs outputs;
  std::vector<std::uint8_t> bytes;
  // Both branches only produce bytes or an error; the file itself is written by Save, so a picture
  // that cannot be encoded leaves an old file untouched.
  const bool added = vector ? VectorFileBytes(drawing, format, bytes, error)
                            : outputs.AddPng(options.image, picture, error);
  if (vector && added) outputs.AddBytes(options.image, std::move(bytes));
  if (!added || !outputs.Save(error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }

  // Found and steps come from the first view, the one that searched. Steps are counted after
  // shortening when that is on.
  const bool found = painted[0].found;
  const std::size_t steps = painted[0].steps;
  const GraphPath& graph = comparison.graph;
  const GeometricPath& geometric = comparison.geometric;
  if (options.json) {
    JsonOutput result = {
        {"image", options.image}, {"width", width}, {"height", height}};
    if (from && to) result["route"] = {{"found", found}, {"steps", steps}};
    if (options.compare) {
      result["graph_optimum"] = {{"found", graph.found}, {"steps", graph.steps.size()}};
      result["geometric_optimum"] = {{"found", geometric.found},
                                     {"points", geometric.points.size()}};
    }
    WriteJson(streams.out, result);
  } else {
    streams.out << "wrote " << options.image << ", " << width << " x " << height;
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

// The options are shared with the command's action because parsing writes into them, and the
// action reads them, after this function has returned.
void AddRenderCommand(CommandLine& commands) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App& render = commands.AddCommand(
      "render", "Paint the scene as the editor does, to a PNG, SVG or PDF file",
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
  AddLinkStyleOption(render, options->links);
  AddFileOption(render, "-o,--output", options->image,
                "The picture: PNG, or SVG or PDF by the name's extension")
      ->type_name("FILE.png")
      ->required();
  AddJsonFlag(render, options->json);
}
