/*
 * Asks fontconfig which file holds the sans-serif font and turns a font file into a GlyphFont with
 * FreeType. The path and face index that FindSansSerifFont writes are the ones LoadFontFile takes.
 * LoadFontFile copies the glyph pixels out and frees its FreeType objects before it returns, so
 * the font does not depend on the library or the file afterwards. On failure both functions put
 * the reason in error.
 */
#include "platform/font_file.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

namespace {

std::string FreeTypeError(const char* what, FT_Error code) {
  const char* text = FT_Error_String(code);
  return std::string(what) + ": " + (text != nullptr ? text : "FreeType error " + std::to_string(code));
}

// Rounds 26.6 fixed point up to whole pixels.
LONG CeilPixels(FT_Pos value) { return static_cast<LONG>((value + 63) >> 6); }

}  // namespace

GlyphFont LoadFontFile(const std::string& path, int faceIndex, std::string* error) {
  FT_Library library = nullptr;
  if (FT_Error e = FT_Init_FreeType(&library)) {
    *error = FreeTypeError("cannot start FreeType", e);
    return GlyphFont::Blank();
  }
  // Null until FT_New_Face succeeds, which tells done whether there is a face to free.
  FT_Face face = nullptr;
  auto done = [&] {
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
  };
  if (FT_Error e = FT_New_Face(library, path.c_str(), faceIndex, &face)) {
    *error = FreeTypeError(("cannot open font " + path).c_str(), e);
    done();
    return GlyphFont::Blank();
  }

  // The largest size up to kFontPixelSize whose line fits.
  LONG ascent = 0;
  LONG height = 0;
  for (int size = kFontPixelSize; size >= 1; --size) {
    if (FT_Error e = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size))) {
      *error = FreeTypeError(("cannot size font " + path).c_str(), e);
      done();
      return GlyphFont::Blank();
    }
    // Ascent and descent are rounded up separately, so a partly used pixel row at either end still
    // counts towards the line: 10.2 and 2.3 pixels give 11 + 3 = 14.
    ascent = CeilPixels(face->size->metrics.ascender);
    height = ascent + CeilPixels(-face->size->metrics.descender);
    if (height <= GlyphFont::kMaxLineHeight) break;
  }
  if (height <= 0 || height > GlyphFont::kMaxLineHeight) {
    *error = "font " + path + " has no size whose line fits " +
             std::to_string(GlyphFont::kMaxLineHeight) + " pixels";
    done();
    return GlyphFont::Blank();
  }

  // Filled apart from any font and handed over only when complete, so a failure halfway returns
  // the blank font and not a partial one.
  GlyphFont::Glyphs rendered;
  for (int c = GlyphFont::kFirst; c <= GlyphFont::kLast; ++c) {
    if (FT_Error e = FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) {
      *error = FreeTypeError(("cannot render a glyph of font " + path).c_str(), e);
      done();
      return GlyphFont::Blank();
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph& g = rendered[c - GlyphFont::kFirst];
    g.advance = static_cast<LONG>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    // The ascent of the size chosen above puts all glyphs on one baseline, whatever their own
    // heights.
    g.top = ascent - slot->bitmap_top;
    g.width = static_cast<LONG>(bitmap.width);
    g.height = static_cast<LONG>(bitmap.rows);
    g.ink.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (LONG row = 0; row < g.height; ++row) {
      // Rows are stepped by pitch, in bytes, because FreeType may pad them beyond the glyph's
      // width.
      const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (LONG col = 0; col < g.width; ++col) {
        const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((bits[col >> 3] >> (7 - (col & 7))) & 1) != 0
                                                                 : bits[col] >= 128;
        g.ink[static_cast<std::size_t>(row) * g.width + col] = on ? 1 : 0;
      }
    }
  }
  // The ink has been copied by now; the slot's bitmap goes away with the face.
  done();
  return GlyphFont(height, std::move(rendered));
}

bool FindSansSerifFont(std::string* path, int* faceIndex, std::string* error) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) {
    *error = "fontconfig could not load its configuration";
    return false;
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  bool found = false;
  FcChar8* file = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    *path = reinterpret_cast<const char*>(file);
    int index = 0;
    // A match without an index is taken as the file's first face.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    *faceIndex = index;
    found = true;
  } else {
    *error = "fontconfig found no sans-serif font";
  }
  // The match owns the file name, so it is released only after the copy into *path.
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}
