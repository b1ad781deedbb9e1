#pragma once
// Pictures of a scene: the scene as the editor paints it, through its own painting (an editor
// over a scene of its own, run on the headless back end), with an overlay drawn on top by our
// drawing layer: routes, links, marks, and captions and legends in a strip of white rows below
// the client area.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "platform/drawing.h"
#include "platform/surface.h"
#include "scene/vec3.h"
#include "tools/scene_input.h"

// The colours the overlays draw in, as pixels 0x00RRGGBB, named in the README. The editor's own
// are its white ground, black waypoints, links and texts, blue route and green obstacles.
namespace overlay_colour {
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kEditorRoute = 0x0000FF;
inline constexpr std::uint32_t kOrange = 0xFF7F00;
inline constexpr std::uint32_t kRed = 0xE41A1C;
inline constexpr std::uint32_t kPurple = 0x984EA3;
inline constexpr std::uint32_t kMagenta = 0xE7298A;
inline constexpr std::uint32_t kGold = 0xFFC000;
inline constexpr std::uint32_t kGrey = 0x808080;
}  // namespace overlay_colour

// What one painting of the editor shows: its mode and optimize lines, and the route that an
// endpoint pick of start and goal (record indices) searches, shortened when optimize is set.
// The status line is left empty, so the same scene always gives the same picture.
struct EditorView {
  EditMode mode = EditMode::Points;
  bool optimize = true;
  std::optional<std::size_t> start;
  std::optional<std::size_t> goal;
};

struct PaintedView {
  Surface pixels;  // the client area
  bool found = false;
  std::size_t steps = 0;  // the route's
};

// The scene of records as one editor paints it in each view, in turn, at a client area of
// width x height; nothing (and error says why) when the editor does not run.
std::vector<PaintedView> PaintViews(const SceneRecords& records, LONG width, LONG height,
                                    std::span<const EditorView> views, std::string& error);

// A pixel of the client area, as the editor places a position: x and z truncated.
struct PixelPoint {
  LONG x = 0;
  LONG y = 0;
};
PixelPoint PixelOf(const Vec3& position);
PixelPoint PixelOf(double x, double z);

// The picture with `rows` white rows added below it.
Surface WithStrip(const Surface& picture, LONG rows);

// Puts back onto picture (the client area at its top) every pixel where the editor's painting
// with its route differs from the same view without it: the route and its step numbers come out
// on top of whatever was drawn over the scene since.
void PutRouteOnTop(Surface& picture, const Surface& withRoute, const Surface& withoutRoute);

// Draws into a surface, which must outlive it.
class Overlay {
 public:
  explicit Overlay(Surface& target);
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  Surface& Target() { return target_; }
  // Draws only inside clip from now on (the whole surface for null).
  void ClipTo(const RECT* clip);

  // One pixel wide, from a to b with b left out, as the editor's lines.
  void Line(PixelPoint a, PixelPoint b, std::uint32_t colour);
  // Three pixels wide: the line and the lines one pixel to either side across its major axis.
  void ThickLine(PixelPoint a, PixelPoint b, std::uint32_t colour);
  // Each step of a route, one pixel wide.
  void Route(std::span<const PixelPoint> points, std::uint32_t colour);
  // [left, right) x [top, bottom).
  void Fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t colour);
  // The square of side 2 * half + 1 around p, filled, or its outline alone.
  void Square(PixelPoint p, LONG half, std::uint32_t colour);
  void Outline(PixelPoint p, LONG half, std::uint32_t colour);
  // A named waypoint: an outline around it and its name above to the right, where the name
  // fits in the client area (height rows).
  void Name(PixelPoint p, std::string_view name, LONG height);
  // Black text on an opaque white cell, its top-left corner at (x, y); returns its width.
  LONG Text(LONG x, LONG y, std::string_view text);
  static LONG TextWidth(std::string_view text);
  // A legend entry at (x, y): a short thick line in colour, then the text; returns where the
  // next entry may start.
  LONG LineEntry(LONG x, LONG y, std::uint32_t colour, std::string_view text);
  // The same with a filled swatch.
  LONG SwatchEntry(LONG x, LONG y, std::uint32_t colour, std::string_view text);

 private:
  HPEN PenOf(std::uint32_t colour);

  Surface& target_;
  HDC dc_;
  std::vector<std::pair<std::uint32_t, HPEN>> pens_;
};

// One line of text in a strip, and the strip's margin.
inline constexpr LONG kStripLine = 20;
inline constexpr LONG kStripMargin = 4;
