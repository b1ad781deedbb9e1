#include "painted_views.h"

#include "editor/editor.h"
#include "editor/scene_drawing.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tools/editor_run.h"

std::vector<PaintedView> PaintViews(const SceneRecords& records, LONG width, LONG height,
                                    std::span<const EditorView> views, std::string& error) {
  // An editor over a scene of its own, loaded as the editor loads the files.
  SceneObjects scene;
  ApplyObstacleRecords(scene.obstacleSet, records.obstacles);
  ApplyGraphRecords(scene.waypointGraph, records.waypoints);
  Editor editor{scene, SceneFolder(), {}};
  EditorRun run;
  std::vector<PaintedView> painted(views.size());

  // Each view is set up while the editor is idle, its window invalidated, and its pixels taken
  // once the paint is shown (the back end hands over the next step only then).
  HeadlessScript script;
  script.ResizeClient(width, height);
  for (std::size_t i = 0; i < views.size(); ++i) {
    script.Run([&, i] {
      const EditorView& view = views[i];
      RouteSearch& search = scene.routeSearch;
      scene.editorState.mode = view.mode;
      scene.editorState.optimize = view.optimize;
      search.ClearRoute();
      search.ClearVisited();
      if (view.start && view.goal) {
        // A fresh graph numbers its waypoints in record order.
        search.start = scene.waypointGraph.items[*view.start].get();
        search.goal = scene.waypointGraph.items[*view.goal].get();
        painted[i].found = search.FindRoute();
        if (view.optimize) search.ShortenRoute();
        painted[i].steps = search.routeList.items.size();
      }
      InvalidateRect(run.Backend().WindowAt(0), nullptr, TRUE);
    });
    script.Run([&, i] {
      painted[i].pixels = run.Backend().ClientPixels(0);
      if (views[i].listed) {
        const SceneView view{scene.waypointGraph, scene.routeSearch.routeList, scene.obstacleSet,
                             scene.editorState};
        painted[i].drawing = ListSceneDrawing(view, width, height, &painted[i].route);
      }
    });
  }
  const int status = run.Run(std::move(script), editor);
  if (status != 0) {
    error = "the editor ended with status " + std::to_string(status);
    return {};
  }
  return painted;
}

std::vector<PaintedView> PaintViewsWithoutLinks(const SceneRecords& records, LONG width,
                                                LONG height, std::span<const EditorView> views,
                                                std::string& error) {
  SceneRecords bare = records;
  for (WaypointRecord& w : bare.waypoints) w.links.clear();
  std::vector<EditorView> plain(views.begin(), views.end());
  for (EditorView& v : plain) v.start = v.goal = std::nullopt;
  return PaintViews(bare, width, height, plain, error);
}
