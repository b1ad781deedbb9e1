/*
 * Measures and draws single-line text with a table of bitmap glyphs, one per character code from
 * kFirst to kLast. Width and Draw both look characters up through GlyphOf and step by the same
 * advances, so a measured width matches the cells drawn unless it was clamped. Draw cuts the run
 * to the clip and surface, then paints each cell's background and its ink over that, and finally
 * reports the changed area to the surface.
 */
#include "platform/glyph_font.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "raster.h"

namespace {

LONG ClampToLong(std::int64_t v) {
  return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                     std::numeric_limits<LONG>::max()));
}

}  // namespace

GlyphFont::GlyphFont(LONG height, Glyphs rendered)
    : loaded(true), lineHeight(height), glyphs(std::move(rendered)) {
  // Draw indexes ink by these dimensions without a bounds check of its own.
  for ([[maybe_unused]] const Glyph& g : glyphs)
    assert(g.width >= 0 && g.height >= 0 &&
           g.ink.size() == static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
}

GlyphFont GlyphFont::Blank() {
  GlyphFont font;
  for (Glyph& g : font.glyphs) g.advance = kBlankAdvance;
  return font;
}

const Glyph& GlyphFont::GlyphOf(char c) const {
  // Where char is signed, byte 0xE9 would be negative; the cast makes it 233. Codes outside the
  // table get the '?' glyph.
  const int code = static_cast<unsigned char>(c);
  return glyphs[(code >= kFirst && code <= kLast ? code : '?') - kFirst];
}

LONG GlyphFont::Width(std::string_view text) const {
  std::int64_t width = 0;
  for (char c : text) width += GlyphOf(c).advance;
  // A sum too large for LONG saturates instead of wrapping.
  return ClampToLong(width);
}

void GlyphFont::Draw(Surface& target, const RECT& clip, LONG x, LONG y, std::string_view text,
                     std::uint32_t foreground, const std::uint32_t* background) const {
  // The visible part of the plane, in 64-bit coordinates.
  const std::int64_t clipX0 = std::max<std::int64_t>(clip.left, 0);
  const std::int64_t clipY0 = std::max<std::int64_t>(clip.top, 0);
  const std::int64_t clipX1 = std::min<std::int64_t>(clip.right, target.width);
  const std::int64_t clipY1 = std::min<std::int64_t>(clip.bottom, target.height);
  const std::int64_t top = y;
  const std::int64_t bottom = top + lineHeight;
  if (clipX1 <= clipX0 || clipY1 <= clipY0 || bottom <= clipY0 || top >= clipY1) return;
  const std::int64_t rowLow = std::max(top, clipY0);
  const std::int64_t rowHigh = std::min(bottom, clipY1);
  // The ink below is written straight into pixels, so a fill still pending must happen first or it
  // would later erase the text.
  target.Settle();

  std::int64_t penX = x;
  for (char c : text) {
    if (penX >= clipX1) break;
    const Glyph& g = GlyphOf(c);
    const std::int64_t cellX0 = penX;
    const std::int64_t cellX1 = penX + g.advance;
    penX = cellX1;
    const std::int64_t colLow = std::max(cellX0, clipX0);
    const std::int64_t colHigh = std::min(cellX1, clipX1);
    if (colHigh <= colLow) continue;
    if (background != nullptr) {
      const RECT cell{ClampToLong(colLow), ClampToLong(rowLow), ClampToLong(colHigh), ClampToLong(rowHigh)};
      FillPixels(target, kNoClip, cell, *background);
    }
    // The glyph's bitmap, cut to its cell and the visible part.
    const std::int64_t gx0 = cellX0 + g.left;
    const std::int64_t gy0 = top + g.top;
    // Ink overhanging its cell is dropped. With cellX0 = -3, left = 1 and colLow = 0, gx0 is -2
    // and x0 is 0, so reading starts at ink column 2.
    const std::int64_t x0 = std::max(gx0, colLow);
    const std::int64_t x1 = std::min(gx0 + g.width, colHigh);
    const std::int64_t y0 = std::max(gy0, rowLow);
    const std::int64_t y1 = std::min(gy0 + g.height, rowHigh);
    for (std::int64_t py = y0; py < y1; ++py) {
      const std::uint8_t* ink = g.ink.data() + (py - gy0) * g.width + (x0 - gx0);
      std::uint32_t* row = target.pixels.data() + py * target.width + x0;
      for (std::int64_t i = 0; i < x1 - x0; ++i)
        if (ink[i] != 0) row[i] = foreground;
    }
  }
  // Every pixel written lies in a cell, so in the run's cells cut to the visible part.
  const std::int64_t changedX0 = std::max<std::int64_t>(x, clipX0);
  // After an early break penX is already at or past clipX1, so the minimum still gives the right
  // edge.
  const std::int64_t changedX1 = std::min(penX, clipX1);
  if (changedX1 > changedX0) {
    target.MarkChanged(RECT{ClampToLong(changedX0), ClampToLong(rowLow), ClampToLong(changedX1),
                            ClampToLong(rowHigh)});
  }
}
