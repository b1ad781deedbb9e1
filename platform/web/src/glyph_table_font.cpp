/*
 * Unpacks the glyph table's '#' and '.' strings into a GlyphFont with one ink value per pixel,
 * built on the first call and shared by later ones.
 */
#include "platform/glyph_table_font.h"

#include <cstring>
#include <utility>

#include "glyph_table.h"

namespace {

GlyphFont FontOfTable(const GlyphTable& table) {
  GlyphFont::Glyphs glyphs;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphTableEntry& entry = table.glyphs[i];
    Glyph& g = glyphs[i];
    g.advance = entry.advance;
    // An advance of 0 or less gives a 0 x 0 glyph without ink; an advance of 7 at line height 16
    // gives 112 values.
    g.width = entry.advance > 0 ? entry.advance : 0;
    g.height = g.width > 0 ? table.lineHeight : 0;
    const std::size_t size = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    // The generator writes exactly that many; a shorter string is cut, never read past.
    const std::size_t given = std::strlen(entry.ink);
    g.ink.assign(size, 0);
    for (std::size_t k = 0; k < size && k < given; ++k) g.ink[k] = entry.ink[k] == '#' ? 1 : 0;
  }
  return GlyphFont(table.lineHeight, std::move(glyphs));
}

}  // namespace

const GlyphFont& GlyphTableFont() {
  static const GlyphFont* const font = new GlyphFont(FontOfTable(kGlyphTable));
  return *font;
}
