#pragma once
// A monochrome font as plain data: a glyph for each byte of printable ASCII (0x20 to 0x7E) and
// the height of a line. A font provider fills one (from a font file, or from a table compiled
// into the program); drawing only reads it, so any number of threads may draw with it at once.
//
// Text is drawn cell by cell: a cell is its glyph's advance wide and the line height high, and
// glyph pixels outside their cell are left out. Every byte outside printable ASCII is drawn
// as '?'.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/surface.h"
#include "platform/types.h"

struct Glyph {
  LONG advance = 0;
  LONG left = 0;  // from the pen position to the bitmap's first column
  LONG top = 0;   // from the cell's top to the bitmap's first row
  LONG width = 0;
  LONG height = 0;
  std::vector<std::uint8_t> ink;  // width x height, row by row, 1 where the glyph is drawn
};

class GlyphFont {
 public:
  static constexpr int kFirst = 0x20;
  static constexpr int kLast = 0x7E;
  using Glyphs = std::array<Glyph, kLast - kFirst + 1>;

  // The font lines fit: the largest line height allowed.
  static constexpr LONG kMaxLineHeight = 20;
  // A font that could not be loaded draws blank cells of this size.
  static constexpr LONG kBlankAdvance = 8;
  static constexpr LONG kBlankLineHeight = 16;

  // A font of glyphs (for 0x20 to 0x7E, in order) whose lines are lineHeight high.
  GlyphFont(LONG lineHeight, Glyphs glyphs);
  // A font that draws only blank cells.
  static GlyphFont Blank();

  // False for the blank font.
  bool Loaded() const { return loaded; }
  LONG LineHeight() const { return lineHeight; }
  LONG Width(std::string_view text) const;
  // Draws text with its first cell's top-left corner at (x, y), only inside clip (and the
  // surface): each cell filled with *background unless it is null, then the glyph's pixels in
  // foreground.
  void Draw(Surface& target, const RECT& clip, LONG x, LONG y, std::string_view text,
            std::uint32_t foreground, const std::uint32_t* background) const;

 private:
  GlyphFont() = default;
  const Glyph& GlyphOf(char c) const;

  bool loaded = false;
  LONG lineHeight = kBlankLineHeight;
  Glyphs glyphs;
};
