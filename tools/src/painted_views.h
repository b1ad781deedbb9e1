#pragma once
// The scene as the editor paints it, through its own painting: an editor over a scene of its
// own, run on the headless back end, painting one view after another. The pictures the lab's
// commands make are drawn over these paintings.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "platform/surface.h"
#include "platform/vector_drawing.h"
#include "platform/types.h"
#include "tools/scene_input.h"

// What one painting of the editor shows: its mode and optimize lines, and the route that an
// endpoint pick of start and goal (record indices) searches, shortened when optimize is set.
// The status line is left empty, so the same scene always gives the same picture.
struct EditorView {
  EditMode mode = EditMode::Points;
  bool optimize = true;
  std::optional<std::size_t> start;
  std::optional<std::size_t> goal;
  // Also list what the painting draws (for vector files).
  bool listed = false;
};

struct PaintedView {
  Surface pixels;  // the client area
  // Of a listed view: the painting's list without the route, and the route's lines and step
  // numbers (editor/scene_drawing.h).
  VectorDrawing drawing;
  VectorDrawing route;
  bool found = false;
  std::size_t steps = 0;  // the route's
};

// The scene of records as one editor paints it in each view, in turn, at a client area of
// width x height; nothing (and error says why) when the editor does not run.
std::vector<PaintedView> PaintViews(const SceneRecords& records, LONG width, LONG height,
                                    std::span<const EditorView> views, std::string& error);

// The views of records without any link, for pictures that show the links faint or not at all:
// each view's painting as if the scene had no links (so no route either), the route left out.
std::vector<PaintedView> PaintViewsWithoutLinks(const SceneRecords& records, LONG width,
                                                LONG height, std::span<const EditorView> views,
                                                std::string& error);
