/*
 * Draws lines, fills and text into a surface through a device context and, when a list is set,
 * records the same shapes there. Lines of each kind end in Line and each text in Text, so those
 * two and Fill are the places where listing happens. Pens are made once per colour and belong to
 * the overlay.
 */
#include "pictures/overlay.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "pictures/overlay_colour.h"
#include "platform/device_context.h"
#include "platform/system_font.h"

namespace {

// v + d, held to the int32 range: positions far outside the picture stay far outside it.
LONG Offset(LONG v, std::int64_t d) {
  // The sum is made in 64 bits, so the largest int32 plus 1 stays the largest instead of wrapping
  // to the other side.
  return static_cast<LONG>(std::clamp<std::int64_t>(static_cast<std::int64_t>(v) + d, INT32_MIN,
                                                    INT32_MAX));
}

}  // namespace

Overlay::Overlay(Surface& target) : target_(target), dc_(CreateSurfaceDC(&target)) {}

Overlay::~Overlay() {
  // The context goes first, because a pen cannot be deleted while it is still selected into one.
  DeleteDC(dc_);
  for (const auto& [colour, pen] : pens_) DeleteObject(pen);
}

void Overlay::ClipTo(const RECT* clip) { SetDrawingClip(dc_, clip); }

HPEN Overlay::PenOf(std::uint32_t colour) {
  for (const auto& [c, pen] : pens_)
    if (c == colour) return pen;
  // A pixel is 0x00RRGGBB while GDI keeps red in the lowest byte, so the channels are taken apart:
  // 0xFF7F00 becomes RGB(255, 127, 0).
  const LOGPEN description{PS_SOLID, POINT{1, 1},
                           RGB(static_cast<BYTE>(colour >> 16), static_cast<BYTE>(colour >> 8),
                               static_cast<BYTE>(colour))};
  const HPEN pen = CreatePenIndirect(&description);
  pens_.emplace_back(colour, pen);
  return pen;
}

void Overlay::Line(PixelPoint a, PixelPoint b, std::uint32_t colour) {
  // The rows of a fill are skipped here, as Fill has already listed the whole rectangle.
  if (listed_ != nullptr && !filling_) listed_->Line(a.x, a.y, b.x, b.y, colour);
  SelectObject(dc_, PenOf(colour));
  MoveToEx(dc_, a.x, a.y, nullptr);
  LineTo(dc_, b.x, b.y);
}

void Overlay::ThickLine(PixelPoint a, PixelPoint b, std::uint32_t colour) {
  // Across the major axis: up and down for a line that runs more along x.
  const bool alongX = std::llabs(static_cast<long long>(b.x) - a.x) >=
                      std::llabs(static_cast<long long>(b.y) - a.y);
  // From (0, 0) to (10, 3) the line runs along x, so its copies lie one pixel above and below. An
  // exact diagonal counts as along x.
  for (const LONG d : {-1, 1}) {
    const LONG dx = alongX ? 0 : d, dy = alongX ? d : 0;
    Line({Offset(a.x, dx), Offset(a.y, dy)}, {Offset(b.x, dx), Offset(b.y, dy)}, colour);
  }
  Line(a, b, colour);
}

void Overlay::Route(std::span<const PixelPoint> points, std::uint32_t colour) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], colour);
}

void Overlay::Fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t colour) {
  // Listed uncut, before the rows are limited to the surface, since a list may belong to a larger
  // drawing than an empty surface.
  if (listed_ != nullptr) listed_->Fill(left, top, right, bottom, colour);
  // Row by row with the pen, each row's line leaving out its end, which is right; rows beyond
  // the surface would draw nothing.
  filling_ = true;
  for (LONG y = std::max<LONG>(top, 0); y < std::min(bottom, target_.height); ++y)
    Line({left, y}, {right, y}, colour);
  filling_ = false;
}

void Overlay::Square(PixelPoint p, LONG half, std::uint32_t colour) {
  // The far sides are left out by Fill, hence half + 1: around 10 with half 2 it covers 8 to 12,
  // five pixels.
  Fill(Offset(p.x, -half), Offset(p.y, -half), Offset(p.x, half + 1), Offset(p.y, half + 1),
       colour);
}

void Overlay::Outline(PixelPoint p, LONG half, std::uint32_t colour) {
  const LONG l = Offset(p.x, -half), t = Offset(p.y, -half), r = Offset(p.x, half),
             b = Offset(p.y, half);
  // Each side leaves out its last pixel and the next side starts on it, so the outline closes
  // without gaps.
  Line({l, t}, {r, t}, colour);
  Line({r, t}, {r, b}, colour);
  Line({r, b}, {l, b}, colour);
  Line({l, b}, {l, t}, colour);
}

void Overlay::Name(PixelPoint p, std::string_view name, LONG height) {
  Outline(p, 7, overlay_colour::kBlack);
  const std::int64_t x = static_cast<std::int64_t>(p.x) + 10, y = static_cast<std::int64_t>(p.y);
  // A listing overlay's surface may be empty: the drawing's width counts then.
  const LONG width = listed_ != nullptr ? std::max(target_.width, listed_->width) : target_.width;
  // The name's cell runs from y - 28 to y - 8, one text line high. Only its left edge is tested
  // across, so a long name may run past the right side.
  if (x >= 0 && x < width && y - 28 >= 0 && y - 8 <= height)
    Text(static_cast<LONG>(x), static_cast<LONG>(y - 28), name);
}

LONG Overlay::Text(LONG x, LONG y, std::string_view text) {
  if (listed_ != nullptr)
    listed_->Text(x, y, std::string(text), overlay_colour::kBlack, true, overlay_colour::kWhite);
  DrawTextRun(target_, x, y, text, overlay_colour::kBlack, &overlay_colour::kWhite);
  return TextWidth(text);
}

LONG Overlay::TextWidth(std::string_view text) { return ::TextWidth(text); }

LONG Overlay::LineEntry(LONG x, LONG y, std::uint32_t colour, std::string_view text) {
  const LONG middle = y + kStripLine / 2;
  ThickLine({x, middle}, {x + 24, middle}, colour);
  // The sample takes 24 pixels, a gap of 6 follows, and 16 more separate the entries: a text 50
  // wide puts the next one at x + 96.
  return x + 30 + Text(x + 30, y, text) + 16;
}

LONG Overlay::SwatchEntry(LONG x, LONG y, std::uint32_t colour, std::string_view text) {
  Fill(x, y + 4, x + 24, y + kStripLine - 4, colour);
  return x + 30 + Text(x + 30, y, text) + 16;
}
