/*
 * Picks a sans-serif font through fontconfig, renders its printable ASCII glyphs with FreeType
 * into masks of one byte per pixel, and measures and draws text from those masks. SystemFont runs
 * this chain on first use and keeps the result; TextLineHeight, TextWidth and DrawTextRun all go
 * through it. When a step fails the result is a blank font that still has a line height and
 * advances, so measuring and drawing need no error path of their own.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/device_context.h"
#include "platform/raster.h"

namespace {

// FreeType can be built without its message table, in which case FT_Error_String returns null and
// the number is shown.
std::string FreeTypeError(const char* what, FT_Error code) {
  const char* text = FT_Error_String(code);
  return std::string(what) + ": " + (text != nullptr ? text : "FreeType error " + std::to_string(code));
}

// Rounds 26.6 fixed point up to whole pixels.
LONG CeilPixels(FT_Pos value) { return static_cast<LONG>((value + 63) >> 6); }

// Sums are made in 64 bits and held at the limits of LONG here, so a very long text does not wrap
// to a negative width.
LONG ClampToLong(std::int64_t v) {
  return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                     std::numeric_limits<LONG>::max()));
}

}  // namespace

// The glyphs keep width and height 0, so Draw fills their cells with the background and puts no
// ink on them.
GlyphFont GlyphFont::Blank() {
  GlyphFont font;
  for (Glyph& g : font.glyphs) g.advance = kBlankAdvance;
  return font;
}

GlyphFont GlyphFont::Load(const std::string& path, int faceIndex, std::string* error) {
  // Stays blank until every glyph has been rendered; each error path returns it as it is.
  GlyphFont font = Blank();
  FT_Library library = nullptr;
  if (FT_Error e = FT_Init_FreeType(&library)) {
    *error = FreeTypeError("cannot start FreeType", e);
    return font;
  }
  FT_Face face = nullptr;
  // The face goes first, because freeing the library also frees the faces it still holds.
  auto done = [&] {
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
  };
  if (FT_Error e = FT_New_Face(library, path.c_str(), faceIndex, &face)) {
    *error = FreeTypeError(("cannot open font " + path).c_str(), e);
    done();
    return font;
  }

  // The largest size up to kPixelSize whose line fits.
  LONG ascent = 0;
  LONG height = 0;
  // Metrics are in 1/64 pixel and the descender is negative. An ascender of 720 rounds up to 12
  // and a descender of -160 to 3, so the line is 15 high and the first size, 13, is kept.
  for (int size = kPixelSize; size >= 1; --size) {
    if (FT_Error e = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size))) {
      *error = FreeTypeError(("cannot size font " + path).c_str(), e);
      done();
      return font;
    }
    ascent = CeilPixels(face->size->metrics.ascender);
    height = ascent + CeilPixels(-face->size->metrics.descender);
    if (height <= kMaxLineHeight) break;
  }
  // The loop also ends when even size 1 is too tall, so the height is tested once more.
  if (height <= 0 || height > kMaxLineHeight) {
    *error = "font " + path + " has no size whose line fits " + std::to_string(kMaxLineHeight) +
             " pixels";
    done();
    return font;
  }

  std::array<Glyph, kLast - kFirst + 1> rendered;
  for (int c = kFirst; c <= kLast; ++c) {
    // One glyph that fails to load gives up the whole font, so a loaded font has all of its
    // glyphs.
    if (FT_Error e = FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) {
      *error = FreeTypeError(("cannot render a glyph of font " + path).c_str(), e);
      done();
      return font;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph& g = rendered[c - kFirst];
    // Adding 32 rounds to the nearest pixel: 480 (7.5 pixels) becomes 8, 470 becomes 7.
    g.advance = static_cast<LONG>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    // FreeType counts bitmap_top upwards from the baseline, which lies ascent rows below the
    // cell's top. With ascent 12 and bitmap_top 9 the bitmap starts at row 3.
    g.top = ascent - slot->bitmap_top;
    g.width = static_cast<LONG>(bitmap.width);
    g.height = static_cast<LONG>(bitmap.rows);
    g.ink.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (LONG row = 0; row < g.height; ++row) {
      const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (LONG col = 0; col < g.width; ++col) {
        // A mono bitmap packs eight pixels into a byte, the leftmost in the highest bit: column 10
        // is byte 1 shifted right by 5. Other bitmaps are read as one byte per pixel and cut at
        // half intensity.
        const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((bits[col >> 3] >> (7 - (col & 7))) & 1) != 0
                                                                 : bits[col] >= 128;
        g.ink[static_cast<std::size_t>(row) * g.width + col] = on ? 1 : 0;
      }
    }
  }
  done();
  font.glyphs = std::move(rendered);
  font.lineHeight = height;
  font.loaded = true;
  return font;
}

const GlyphFont::Glyph& GlyphFont::GlyphOf(char c) const {
  // Where char is signed, bytes from 0x80 up would be negative; the cast makes them 128 to 255,
  // which fall to '?'.
  const int code = static_cast<unsigned char>(c);
  return glyphs[(code >= kFirst && code <= kLast ? code : '?') - kFirst];
}

LONG GlyphFont::Width(std::string_view text) const {
  std::int64_t width = 0;
  for (char c : text) width += GlyphOf(c).advance;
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
  // Leaves early when the clip is empty or the line lies wholly above or below it.
  if (clipX1 <= clipX0 || clipY1 <= clipY0 || bottom <= clipY0 || top >= clipY1) return;
  const std::int64_t rowLow = std::max(top, clipY0);
  const std::int64_t rowHigh = std::min(bottom, clipY1);

  std::int64_t penX = x;
  for (char c : text) {
    // Cells run from left to right, so nothing after this point can be visible.
    if (penX >= clipX1) break;
    const Glyph& g = GlyphOf(c);
    const std::int64_t cellX0 = penX;
    const std::int64_t cellX1 = penX + g.advance;
    // The pen moves before the visibility test, so cells skipped on the left still take up their
    // width.
    penX = cellX1;
    const std::int64_t colLow = std::max(cellX0, clipX0);
    const std::int64_t colHigh = std::min(cellX1, clipX1);
    if (colHigh <= colLow) continue;
    if (background != nullptr) {
      // The cell is already cut to the clip and the surface, so FillPixels needs no clip of its
      // own.
      const RECT cell{ClampToLong(colLow), ClampToLong(rowLow), ClampToLong(colHigh), ClampToLong(rowHigh)};
      FillPixels(target, kNoClip, cell, *background);
    }
    // The glyph's bitmap, cut to its cell and the visible part.
    const std::int64_t gx0 = cellX0 + g.left;
    const std::int64_t gy0 = top + g.top;
    // With the pen at 10 and left -1, gx0 is 9 and x0 is 10, so drawing starts at ink column 1 and
    // the column outside the cell is dropped.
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
}

bool FindSansSerifFont(std::string* path, int* faceIndex, std::string* error) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) {
    *error = "fontconfig could not load its configuration";
    return false;
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  // Load asks for arbitrary pixel sizes, which bitmap-only fonts may not have.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Fontconfig expects both substitutions, the configured rules and then the defaults, before a
  // match is asked for.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  bool found = false;
  FcChar8* file = nullptr;
  // The file string belongs to match, so it is copied into *path before match is destroyed below.
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    *path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    *faceIndex = index;
    found = true;
  } else {
    *error = "fontconfig found no sans-serif font";
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}

const GlyphFont& SystemFont() {
  // The language runs a static initializer once, even when several threads arrive together. The
  // font is never deleted, so code that runs at exit can still draw.
  static const GlyphFont* const font = [] {
    std::string path;
    int faceIndex = 0;
    std::string error;
    GlyphFont* loaded = nullptr;
    if (FindSansSerifFont(&path, &faceIndex, &error))
      loaded = new GlyphFont(GlyphFont::Load(path, faceIndex, &error));
    else
      loaded = new GlyphFont(GlyphFont::Blank());
    if (!loaded->Loaded())
      std::fprintf(stderr, "error: no font for text (%s); text is left blank\n", error.c_str());
    return loaded;
  }();
  return *font;
}

LONG TextLineHeight() { return SystemFont().LineHeight(); }

LONG TextWidth(std::string_view text) { return SystemFont().Width(text); }

void DrawTextRun(Surface& target, LONG x, LONG y, std::string_view text, std::uint32_t foreground,
                 const std::uint32_t* background) {
  SystemFont().Draw(target, kNoClip, x, y, text, foreground, background);
}
