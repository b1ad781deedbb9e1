#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/scene_view.h"
#include "platform/drawing.h"
#include "platform/window_system.h"

// Paints the scene into a window, pixel for pixel as drawing everything afresh would, but
// keeps the black layer between paints: the white ground with every waypoint's square and
// every link line, which are all black, so the order they are drawn in changes no pixel. The
// layer is copied to the window and the route, the obstacles and the texts are drawn over it.
//
// At every paint the layer is compared with the live scene (see layer_comparison.h): when
// everything drawn is still there, only what was added is drawn onto the kept layer; when
// anything went away or moved, or the client size changed, the layer is drawn again whole.
// Two lines of a pair of waypoints that link to each other are drawn as one (link_pairing.h,
// line_parting.h). Many lines are drawn in horizontal bands, each on a thread of its own
// (banded_drawing.h), and every thread has finished before the layer is copied.
class ScenePainter {
 public:
  ScenePainter();
  ~ScenePainter();
  ScenePainter(const ScenePainter&) = delete;
  ScenePainter& operator=(const ScenePainter&) = delete;

  // How many bands a drawing of the layer is split into: 0, the default, chooses by the
  // pixels of lines to draw, at most four and at most the machine's cores (a small drawing
  // stays on the calling thread); 1 draws on the calling thread alone; more asks for that many
  // (at most the client's height).
  void SetBands(int bands) { bandSetting_ = bands < 0 ? 0 : bands; }
  // How many parts the record of the scene at every paint is split into, each on a thread of
  // its own: 0, the default, chooses by the links, at most four and at most the machine's
  // cores; more asks for that many (at most the waypoints).
  void SetRecordParts(int parts);

  // What the last paint did with the layer.
  struct Report {
    bool redrawn = false;     // the layer was drawn again whole
    std::size_t squares = 0;  // squares and lines drawn onto the layer
    std::size_t lines = 0;
    std::size_t strokes = 0;  // what the lines were drawn as, pairs joined
    int bands = 0;            // how many bands they were drawn in (0: nothing drawn)
    int recordParts = 0;      // how many parts the scene was recorded in
  };
  const Report& LastPaint() const { return report_; }

  // A paint for WM_PAINT: BeginPaint, Draw into the client area, EndPaint.
  void Paint(HWND window, const SceneView& scene);

  // Draws the frame into dc, from its origin, width x height pixels: the layer brought up to
  // date (kept for that size) and copied, then the route, the obstacles and the texts over it.
  // A caller may draw more over the frame afterwards.
  void Draw(HDC dc, int width, int height, const SceneView& scene);

  // Drops the kept layer, so the next paint draws it whole.
  void Forget();

 private:
  struct Parts;

  // Draws the recorded scene's squares and strokes onto the layer (the ground first when all is
  // set), in bands.
  void DrawOntoLayer(bool all, int width, int height);
  // Draws this frame's overlays again inside box.
  void DrawOverlaysOver(HDC dc, const RECT& box);

  int bandSetting_ = 0;
  Report report_;

  // The kept layer, client-sized, with its device context.
  HBITMAP layer_ = nullptr;
  HDC layerDc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool layerValid_ = false;
  // Whether the last Draw left its overlays over a whole copy of the layer, and the change
  // count of the pixels it drew into as it left them.
  bool overlaysShown_ = false;
  std::uint64_t shownChanges_ = 0;

  // The comparison with the scene, the pairing of lines and the bands.
  std::unique_ptr<Parts> parts_;
};
