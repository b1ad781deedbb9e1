#include "tools/render_command.h"

#include "editor/scene_objects.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "platform/png_writer.h"
#include "platform/surface.h"
#include "platform/window_system.h"
#include "tools/json_output.h"
#include "tools/number_text.h"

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

  // The editor paints its own static scene: it is loaded as the editor loads it, and the route
  // is searched as a pick of start and goal does. The status line stays empty, so the same scene
  // always gives the same picture.
  EditorRun run;
  Surface pixels;
  bool found = false;
  std::size_t steps = 0;
  HeadlessScript script;
  script.ResizeClient(options.width, options.height)
      .Run([&] {
        ApplyObstacleRecords(obstacleSet, records.obstacles);
        ApplyGraphRecords(waypointGraph, records.waypoints);
        editorState.optimize = options.shorten;
        if (from && to) {
          editorState.mode = EditMode::Endpoints;
          routeSearch.start = waypointGraph.items[*from].get();
          routeSearch.goal = waypointGraph.items[*to].get();
          found = routeSearch.FindRoute();
          if (editorState.optimize) routeSearch.ShortenRoute();
          steps = routeSearch.routeList.items.size();
        }
        InvalidateRect(run.Backend().WindowAt(0), nullptr, TRUE);
      })
      .Run([&] { pixels = run.Backend().ClientPixels(0); });
  const int status = run.Run(std::move(script));
  if (status != 0) {
    ReportError(streams.err, "the editor ended with status " + std::to_string(status));
    return kExitFailure;
  }
  std::string error;
  if (!WritePng(pixels, options.image, &error)) {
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
