#pragma once
// The frames of a trace of the editor's search: one per event, then (when a route is found) the
// route as the editor draws it and the shortened route. An event's frame is the scene as the
// editor paints it in start/goal mode with every link looked at so far (thin), the link looked at
// now and every step forward and back so far (thick), the start and the goal named and the
// current waypoint marked; a caption below says what the event was, and a legend names the
// colours.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "lab/lab_scene.h"
#include "lab/trace/search_trace.h"
#include "pictures/picture_strip.h"
#include "platform/surface.h"
#include "platform/vector_drawing.h"
#include "platform/types.h"

// The editor's paintings of the client area in start/goal mode that the frames are drawn over:
// the scene alone, with the route as the search found it, and with the shortened route.
struct TracePaintings {
  Surface plain;
  Surface greedy;
  Surface shortened;
  // For vector files: the plain painting's list, and the routes' lines and step numbers of the
  // other two (editor/scene_drawing.h).
  VectorDrawing plainList;
  VectorDrawing greedyRoute;
  VectorDrawing shortenedRoute;
};

// Below the client area: the caption's line, then the legend's.
inline constexpr LONG kTraceCaptionRows = 2 * kStripLine + 2 * kStripMargin;

// Draws event k's overlay onto the client area at the top of picture (client's width and
// height; rows below it are left alone), which holds the plain painting: the events up to k
// replayed from the first.
void DrawTraceOverlay(Surface& picture, LONG clientWidth, LONG clientHeight,
                      const LabScene& scene, const SearchTrace& trace, std::size_t k);

// Event k's caption, "event K of N: ...", at (left, top), and the legend on the line below.
void DrawTraceCaption(Surface& picture, LONG left, LONG top, const LabScene& scene,
                      const SearchTrace& trace, std::size_t k);

// Event k's whole frame: picture holds the plain painting with kTraceCaptionRows of strip below
// it (WithStrip), and gets the overlay and the caption; the very pixels of TraceFrames' frame.
void DrawTraceFrame(Surface& picture, const LabScene& scene, const SearchTrace& trace,
                    std::size_t k);

// Every frame in turn, each drawn from the last: as fast for the whole trace as one replay.
class TraceFrames {
 public:
  // The scene, the trace and the paintings must outlive the frames.
  TraceFrames(const LabScene& scene, const SearchTrace& trace, const TracePaintings& paintings);

  std::size_t Count() const;
  // Every colour a frame can hold: the paintings' and the overlay's, white first.
  std::vector<std::uint32_t> Palette() const;
  // Calls each with every frame in turn and whether it is a final one; stops when it fails.
  bool Draw(const std::function<bool(const Surface&, bool)>& each);
  // The same frames as drawing lists, from the paintings' lists: everything the frames' pixels
  // get, listed by the same drawing as it is drawn, the routes of the final frames on top.
  bool List(const std::function<bool(const VectorDrawing&, bool)>& each);

 private:
  const LabScene& scene_;
  const SearchTrace& trace_;
  const TracePaintings& paintings_;
  Surface base_;  // the plain painting with the caption strip below
};
