#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/scene_view.h"
#include "platform/drawing.h"
#include "platform/window_system.h"

// Paints the scene into a window, pixel for pixel as drawing everything afresh would, but
// keeps the black layer between paints: the white ground with every waypoint's square and
// every link line, which are all black, so the order they are drawn in changes no pixel. The
// layer is copied to the window and the route, the obstacles and the texts are drawn over it.
//
// The layer is checked against the live scene at every paint, since anyone may change the
// waypoints, links and positions: what was drawn (each waypoint's square and line origin, and
// the end point of each of its links, as truncated pixel coordinates) is compared in order
// with what is there now. When everything drawn is still there, only what was added is drawn
// onto the kept layer; when anything went away or moved, or the client size changed, the layer
// is drawn again whole. Two waypoints that link to each other are joined by two lines whose
// pixels differ only at the far end and where the line passes exactly half way between two
// pixels; such a pair is drawn as one line and those few pixels. Many lines are drawn in
// horizontal bands, each on a thread of its own, and every thread has finished before the
// layer is copied to the window.
class ScenePainter {
 public:
  ScenePainter() = default;
  ~ScenePainter();
  ScenePainter(const ScenePainter&) = delete;
  ScenePainter& operator=(const ScenePainter&) = delete;

  // How many bands a drawing of the layer is split into: 0, the default, chooses by the
  // pixels of lines to draw, at most four and at most the machine's cores (a small drawing
  // stays on the calling thread); 1 draws on the calling thread alone; more asks for that many
  // (at most the client's height).
  void SetBands(int bands) { bandSetting_ = bands < 0 ? 0 : bands; }

  // What the last paint did with the layer.
  struct Report {
    bool redrawn = false;     // the layer was drawn again whole
    std::size_t squares = 0;  // squares and lines drawn onto the layer
    std::size_t lines = 0;
    std::size_t strokes = 0;  // what the lines were drawn as, pairs joined
    int bands = 0;            // how many bands they were drawn in (0: nothing drawn)
  };
  const Report& LastPaint() const { return report_; }

  // A paint for WM_PAINT: BeginPaint, the layer brought up to date and copied to the window,
  // the route, obstacles and texts drawn over it, EndPaint.
  void Paint(HWND window, const SceneView& scene);

  // Drops the kept layer, so the next paint draws it whole.
  void Forget();

 private:
  struct Point {
    std::int32_t x;
    std::int32_t z;
    bool operator==(const Point&) const = default;
  };
  // A waypoint as drawn: its square and the start of its lines; its lines end at
  // targets[firstLink .. firstLink + links).
  struct DrawnWaypoint {
    RECT square;
    Point origin;
    std::uint32_t firstLink;
    std::uint32_t links;
  };
  struct Drawing {
    std::vector<DrawnWaypoint> waypoints;
    std::vector<Point> targets;
  };
  // One line to draw, from `from` to `to`; with `reverse` also the line back from `to`.
  struct Stroke {
    Point from;
    Point to;
    bool reverse;
  };

  // Records the scene into next_ and, when compare is set, what the kept layer lacks of it
  // into the squares and lines to draw; false when something drawn is no longer there.
  bool Record(const NumberedList<Waypoint>& waypoints, bool compare);
  // Turns the lines to draw (every line of next_ when all is set) into strokes, pairing the
  // lines of two waypoints that link to each other.
  void MakeStrokes(const NumberedList<Waypoint>& waypoints, bool all);
  // Draws the squares and strokes onto the layer (the ground first when all is set), in bands.
  void DrawOntoLayer(bool all, int width, int height);
  int ChooseBands(std::uint64_t pixels, int height) const;
  // Lights, inside the band of rows [top, bottom), the pixels of the line from `to` back to
  // `from` that the line from `from` to `to` leaves dark.
  static void DrawLineBack(HDC dc, const Point& from, const Point& to, LONG top, LONG bottom,
                           LONG width, HBRUSH black);

  int bandSetting_ = 0;
  Report report_;

  // The kept layer, client-sized, with its device context.
  HBITMAP layer_ = nullptr;
  HDC layerDc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool layerValid_ = false;

  Drawing drawn_;  // what the layer holds
  Drawing next_;   // the scene being recorded; swapped with drawn_
  // What to draw onto the layer: squares by waypoint, lines by waypoint and position in
  // next_.targets (unless everything is drawn), and the strokes made of the lines.
  std::vector<std::uint32_t> squares_;
  std::vector<std::uint32_t> lineWaypoints_;
  std::vector<std::uint32_t> lineTargets_;
  std::vector<Stroke> strokes_;
  std::uint64_t strokePixels_ = 0;
  // For pairing lines: each line's target waypoint by index, the waypoints by address, and
  // which waypoint has a line to which (a bit per pair of indices).
  std::vector<std::uint32_t> lineTargetIndex_;
  std::vector<std::pair<const Waypoint*, std::uint32_t>> indexSlots_;
  std::vector<std::uint64_t> linked_;
  // The estimated work of drawing each row, for bands of equal work.
  std::vector<double> rowWork_;
};
