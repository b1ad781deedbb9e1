// The web edition's font, the glyph table made at build time, against the desktop's font (the
// one fontconfig finds, rendered by FreeType): the same line height, advances and pixels for
// every printable byte, with and without a background, clipped and unclipped.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/glyph_table_font.h"
#include "platform/surface.h"
#include "platform/system_font.h"

namespace {

// Three different colours, so that untouched surface, glyph and filled background can't be
// mistaken for one another.
constexpr std::uint32_t kPaper = 0x00C0FFEE;
constexpr std::uint32_t kInk = 0x00102030;
constexpr std::uint32_t kCell = 0x00FFFFFF;

std::string EveryPrintableByte() {
  std::string text;
  // Both ends are included.
  for (int c = GlyphFont::kFirst; c <= GlyphFont::kLast; ++c) text += static_cast<char>(c);
  return text;
}

// One way of placing a text. The position may be negative, and background chooses between a filled
// cell and leaving what is there.
struct Drawing {
  const char* what;
  LONG x, y;
  RECT clip;
  bool background;
};

Surface Draw(const GlyphFont& font, const std::string& text, const Drawing& d, LONG width,
             LONG height) {
  // Each drawing starts on a fresh surface filled with paper, so nothing carries over between the
  // fonts or cases.
  Surface s;
  s.Resize(width, height, kPaper);
  font.Draw(s, d.clip, d.x, d.y, text, kInk, d.background ? &kCell : nullptr);
  return s;
}

TEST(GlyphTable, HoldsTheDesktopFontItsLineHeightAndAdvances) {
  const GlyphFont& desktop = SystemFont();
  const GlyphFont& table = GlyphTableFont();
  ASSERT_TRUE(desktop.Loaded()) << "no desktop font to compare the table with";
  ASSERT_TRUE(table.Loaded());
  EXPECT_EQ(table.LineHeight(), desktop.LineHeight());
  for (int c = GlyphFont::kFirst; c <= GlyphFont::kLast; ++c) {
    const std::string one(1, static_cast<char>(c));
    // Byte by byte, so that two wrong advances can't cancel out in a sum.
    EXPECT_EQ(table.Width(one), desktop.Width(one)) << "byte " << c;
  }
  // Bytes outside printable ASCII draw as '?' in both.
  EXPECT_EQ(table.Width("\x01\x7F\xFF"), desktop.Width("???"));
}

TEST(GlyphTable, DrawsEveryGlyphPixelForPixelAsTheDesktopFont) {
  const GlyphFont& desktop = SystemFont();
  const GlyphFont& table = GlyphTableFont();
  ASSERT_TRUE(desktop.Loaded());
  const std::string all = EveryPrintableByte();
  // The last text mixes bytes outside the printable range with real question marks.
  const std::vector<std::string> texts = {all, "adding points", "0 ms elapsed", "optimized",
                                          "About Quorvane", "File Help OK", "\x01\x80 ? ? ? ?"};
  // Sized for the longest text with 8 pixels to spare, so the first two placings fit whole. At y =
  // 10 the line ends 2 rows below the surface, which makes the bottom edge cut it.
  const LONG width = desktop.Width(all) + 8;
  const LONG height = desktop.LineHeight() + 8;
  const Drawing drawings[] = {
      {"whole, on a cell", 3, 2, kNoClip, true},
      {"whole, on what is there", 3, 2, kNoClip, false},
      {"cut by a clip through glyphs", 5, 1, {40, 6, 300, 12}, true},
      {"moved off the top-left corner", -7, -5, kNoClip, false},
      {"cut by the bottom edge", 0, 10, kNoClip, true},
  };
  for (const std::string& text : texts) {
    for (const Drawing& d : drawings) {
      SCOPED_TRACE(std::string(d.what) + ": " + text);
      const Surface expected = Draw(desktop, text, d, width, height);
      const Surface got = Draw(table, text, d, width, height);
      // Equal sizes come first, since both surfaces are then read at the same coordinates.
      ASSERT_EQ(got.pixels.size(), expected.pixels.size());
      // Two surfaces without any ink would compare equal, so the ink is counted to show that
      // something was drawn.
      int inked = 0;
      for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
          ASSERT_EQ(got.At(x, y), expected.At(x, y)) << "pixel (" << x << ", " << y << ")";
          inked += expected.At(x, y) == kInk;
        }
      }
      EXPECT_GT(inked, 0) << "the comparison saw no ink";
    }
  }
}

}  // namespace
