#pragma once
// The system font as a table, written at build time by the glyph table generator from the font
// the desktop draws with. Text is drawn cell by cell, each glyph cut to its cell, so a glyph is
// kept as the ink of its cell: advance x lineHeight pixels.

#include "platform/glyph_font.h"
#include "platform/types.h"

struct GlyphTableEntry {
  LONG advance;
  // advance x lineHeight characters, row by row from the cell's top-left: '#' where the glyph
  // is drawn, '.' where not.
  const char* ink;
};

struct GlyphTable {
  LONG lineHeight;
  GlyphTableEntry glyphs[GlyphFont::kLast - GlyphFont::kFirst + 1];
};

// Defined in the generated source.
extern const GlyphTable kGlyphTable;
