#pragma once
// Drawing over the editor's painting with our drawing layer: lines one and three pixels wide,
// filled rectangles, squares and outlines, names, text, and legend entries.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "pictures/picture_strip.h"
#include "pictures/pixel_point.h"
#include "platform/drawing.h"
#include "platform/surface.h"
#include "platform/vector_drawing.h"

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
  // Also lists every line, fill and text drawn from now on into drawing (none for null), as
  // the pixels are drawn: a thick line as its three lines. An overlay on an empty surface only
  // lists.
  void ListInto(VectorDrawing* drawing) { listed_ = drawing; }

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
  VectorDrawing* listed_ = nullptr;
  bool filling_ = false;  // a fill's rows are listed as the fill
  std::vector<std::pair<std::uint32_t, HPEN>> pens_;
};
