#pragma once
// The system font behind TextOutA and DrawTextRun (not for use outside platform/ and its tests).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"
#include "platform/types.h"

// A monochrome font whose glyphs for printable ASCII (0x20 to 0x7E) are all rendered when it is
// loaded, so drawing only reads it (any number of threads may draw at once). Every other byte
// is drawn as '?'. Text is drawn cell by cell: a cell is the glyph's advance wide and the line
// height high, and glyph pixels outside their cell are left out.
class GlyphFont {
 public:
  // The font lines fit: the largest line height allowed.
  static constexpr LONG kMaxLineHeight = 20;
  // The pixel size asked of a scalable font (made smaller when its line would not fit).
  static constexpr int kPixelSize = 13;
  // A font that could not be loaded draws blank cells of this size.
  static constexpr LONG kBlankAdvance = 8;
  static constexpr LONG kBlankLineHeight = 16;

  // Face faceIndex of the font file at path, without anti-aliasing. A font that cannot be
  // loaded gives a blank font, with the reason in error.
  static GlyphFont Load(const std::string& path, int faceIndex, std::string* error);
  // A font that draws only blank cells.
  static GlyphFont Blank();

  bool Loaded() const { return loaded; }
  LONG LineHeight() const { return lineHeight; }
  LONG Width(std::string_view text) const;
  // Draws text with its first cell's top-left corner at (x, y), only inside clip (and the
  // surface): each cell filled with *background unless it is null, then the glyph's pixels in
  // foreground.
  void Draw(Surface& target, const RECT& clip, LONG x, LONG y, std::string_view text,
            std::uint32_t foreground, const std::uint32_t* background) const;

 private:
  struct Glyph {
    LONG advance = 0;
    LONG left = 0;  // from the pen position to the bitmap's first column
    LONG top = 0;   // from the cell's top to the bitmap's first row
    LONG width = 0;
    LONG height = 0;
    std::vector<std::uint8_t> ink;  // width x height, 1 where the glyph is drawn
  };
  static constexpr int kFirst = 0x20;
  static constexpr int kLast = 0x7E;

  const Glyph& GlyphOf(char c) const;

  bool loaded = false;
  LONG lineHeight = kBlankLineHeight;
  std::array<Glyph, kLast - kFirst + 1> glyphs;
};

// The sans-serif font file fontconfig picks, and its face index; false with the reason in error
// when it finds none.
bool FindSansSerifFont(std::string* path, int* faceIndex, std::string* error);

// The system font: found and loaded on first use, never destroyed. When none can be loaded it
// says so once on standard error, and text is left blank.
const GlyphFont& SystemFont();
