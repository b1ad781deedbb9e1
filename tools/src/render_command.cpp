#include "tools/render_command.h"

#include "editor/editor.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tools/png_output.h"
#include "platform/surface.h"
#include "tools/json_output.h"
#include "tools/number_text.h"
#include "command_line.h"
#include "option_kinds.h"

int RunRender(const RenderOptions& options, ToolStreams streams) {
  SceneRecords records;
  if (!ReadSceneRecords(options.files, records, streams.err)) return kExitFailure;
  std::optional<std::size_t> from, to;
  if (options.from && options.to) {
    from = RecordOfFileId(records.waypoints, *options.from);
    to = RecordOfFileId(records.waypoints, *options.to);
    const char* graph =
        options.files.graphPath.empty() ? "the scene" : options.files.graphPath.c_str();
    if (!from)
      ReportError(streams.err, std::string(graph) + " has no waypoint with file id " +
                                   std::to_string(*options.from));
    if (!to)
      ReportError(streams.err, std::string(graph) + " has no waypoint with file id " +
                                   std::to_string(*options.to));
    if (!from || !to) return kExitFailure;
  }

  // An editor over a scene of its own, loaded as the editor loads the files, with the route
  // searched as a pick of start and goal does. The status line stays empty, so the same scene
  // always gives the same picture.
  SceneObjects scene;
  ApplyObstacleRecords(scene.obstacleSet, records.obstacles);
  ApplyGraphRecords(scene.waypointGraph, records.waypoints);
  scene.editorState.optimize = options.shorten;
  bool found = false;
  std::size_t steps = 0;
  if (from && to) {
    RouteSearch& search = scene.routeSearch;
    scene.editorState.mode = EditMode::Endpoints;
    // A fresh graph numbers its waypoints in record order.
    search.start = scene.waypointGraph.items[*from].get();
    search.goal = scene.waypointGraph.items[*to].get();
    found = search.FindRoute();
    if (scene.editorState.optimize) search.ShortenRoute();
    steps = search.routeList.items.size();
  }

  Editor editor{scene, SceneFolder(), {}};
  EditorRun run;
  Surface pixels;
  HeadlessScript script;
  script.ResizeClient(options.width, options.height)
      .Run([&] { pixels = run.Backend().ClientPixels(0); });
  const int status = run.Run(std::move(script), editor);
  if (status != 0) {
    ReportError(streams.err, "the editor ended with status " + std::to_string(status));
    return kExitFailure;
  }
  std::string error;
  if (!SavePng(pixels, options.image, &error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }

  if (options.json) {
    JsonOutput result = {
        {"image", options.image}, {"width", pixels.width}, {"height", pixels.height}};
    if (from && to) result["route"] = {{"found", found}, {"steps", steps}};
    WriteJson(streams.out, result);
  } else {
    streams.out << "wrote " << options.image << ", " << pixels.width << " x " << pixels.height;
    if (from && to) {
      streams.out << ", route " << (found ? "found" : "none") << " (" << Counted(steps, "step")
                  << ")";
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
  AddClientSizeOption(render, "--size", options->width, options->height,
                      "The client area, WxH (default 800x600)");
  AddFileOption(render, "-o,--output", options->image, "The PNG file")->required();
  AddJsonFlag(render, options->json);
}
