/*
 * Checks text measuring and drawing pixel by pixel, with the system font and with two fonts known
 * beforehand, one built from a table and one that failed to load. The tests fill a surface with a
 * marker colour, draw into it and compare it with a computed cell, another drawing or a map of
 * characters, so a stray write shows up as a lost marker. Expected sizes for the system font are
 * measured at run time, which keeps the tests independent of the font a machine has.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "canvas.h"
#include "platform/drawing.h"
#include "platform/font_file.h"
#include "platform/system_font.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
// Differs from both text colours, so a pixel that still has it was not drawn on.
constexpr std::uint32_t kMarker = 0x123456;

int CountOf(const Surface& s, std::uint32_t pixel) {
  int n = 0;
  for (std::uint32_t p : s.pixels) n += p == pixel;
  return n;
}

TEST(Text, TheSystemFontIsFoundAndItsLineFitsATextRow) {
  EXPECT_TRUE(SystemFont().Loaded());
  EXPECT_GT(TextLineHeight(), 8);
  EXPECT_LE(TextLineHeight(), 20);
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_GT(TextWidth("m"), 0);
}

TEST(Text, WidthIsTheSumOfTheAdvances) {
  const std::string text = "adding points: 0123456789 ms elapsed";
  LONG sum = 0;
  // Equal sums mean that a character's width does not depend on its neighbours, so text can be
  // measured in pieces.
  for (char c : text) sum += TextWidth(std::string_view(&c, 1));
  EXPECT_EQ(TextWidth(text), sum);
}

TEST(TextOutA, BlackTextOnAnOpaqueWhiteCellOfTheAdvanceWidthAndLineHeight) {
  for (const std::string text : {"adding points", "Hi 0", "non optimized", "|", " ", "Wg_"}) {
    SCOPED_TRACE(text);
    const LONG w = TextWidth(text);
    const LONG h = TextLineHeight();
    // With the text at (2, 1) this leaves a margin of two pixels left, right and below and one
    // above, where any write outside the cell would show.
    Canvas canvas(w + 4, h + 3, kMarker);
    EXPECT_TRUE(canvas.Text(2, 1, text));
    int black = 0;
    for (LONG y = 0; y < h + 3; ++y)
      for (LONG x = 0; x < w + 4; ++x) {
        const std::uint32_t p = canvas.Pixels().At(x, y);
        const bool inCell = x >= 2 && x < 2 + w && y >= 1 && y < 1 + h;
        // Only pure black and white are allowed, so smoothed grey edges would fail here.
        if (inCell) {
          EXPECT_TRUE(p == kWhite || p == kBlack) << "pixel (" << x << ", " << y << ")";
          black += p == kBlack;
        } else {
          EXPECT_EQ(p, kMarker) << "pixel (" << x << ", " << y << ")";
        }
      }
    if (text == " ")
      EXPECT_EQ(black, 0);
    else
      EXPECT_GT(black, 0);
  }
}

TEST(TextOutA, WritesExactlyTheGivenLength) {
  const char buffer[3] = {'a', 'b', 'c'};  // no terminator
  const LONG w = TextWidth("abcdef");
  const LONG h = TextLineHeight();
  Canvas counted(w, h, kMarker), whole(w, h, kMarker);
  EXPECT_TRUE(TextOutA(counted.dc, 0, 0, buffer, 3));
  EXPECT_TRUE(whole.Text(0, 0, "abc"));
  EXPECT_EQ(counted.Pixels().pixels, whole.Pixels().pixels);
  // The canvas is as wide as "abcdef", so the part beyond "abc" must keep the marker over the full
  // height.
  EXPECT_EQ(CountOf(counted.Pixels(), kMarker), (w - TextWidth("abc")) * h);

  Canvas empty(4, 4, kMarker);
  // A length of zero succeeds even with a null pointer; a negative length, null text with a
  // length, or a null context fails.
  EXPECT_TRUE(TextOutA(empty.dc, 0, 0, "abc", 0));
  EXPECT_TRUE(TextOutA(empty.dc, 0, 0, nullptr, 0));
  EXPECT_FALSE(TextOutA(empty.dc, 0, 0, "abc", -1));
  EXPECT_FALSE(TextOutA(empty.dc, 0, 0, nullptr, 2));
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "abc", 3));
  EXPECT_EQ(CountOf(empty.Pixels(), kMarker), 16);
}

TEST(TextOutA, ClippedAtEveryEdgeLikeTheUnclippedText) {
  // The small bitmap must show the window of the same text drawn whole into a big one.
  const std::string text = "Wq0";
  const LONG w = TextWidth(text);
  const LONG h = TextLineHeight();
  constexpr LONG kW = 9, kH = 7;
  // Large enough for the text to fit whole into the big canvas at each position. At x = -w it
  // starts at pad - w = h, and at x = kW it ends at kW + pad + w, within the width kW + 2 * pad.
  const LONG pad = w + h;
  const POINT positions[] = {{-3, -5}, {kW - 4, kH - 3}, {-w + 1, 0}, {0, -h + 1},
                             {kW - 1, 2}, {2, kH - 1}, {-w, 0}, {0, -h}, {kW, 0}, {0, kH}};
  for (const POINT at : positions) {
    SCOPED_TRACE(testing::Message() << "at (" << at.x << ", " << at.y << ")");
    Canvas small(kW, kH, kMarker), big(kW + 2 * pad, kH + 2 * pad, kMarker);
    EXPECT_TRUE(small.Text(at.x, at.y, text));
    EXPECT_TRUE(big.Text(at.x + pad, at.y + pad, text));
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x)
        EXPECT_EQ(small.Pixels().At(x, y), big.Pixels().At(x + pad, y + pad))
            << "pixel (" << x << ", " << y << ")";
  }
}

TEST(TextOutA, FarAwayTextDrawsNothing) {
  Canvas canvas(6, 4, kMarker);
  // Close to INT_MAX, x plus the width of the text can exceed the range of int, so the clipping
  // must not rely on that sum.
  EXPECT_TRUE(canvas.Text(INT_MAX - 3, 0, "abc"));
  EXPECT_TRUE(canvas.Text(INT_MIN, INT_MIN, "abc"));
  EXPECT_TRUE(canvas.Text(0, INT_MAX - 2, "abc"));
  EXPECT_TRUE(canvas.Text(INT_MIN, 0, std::string(300, 'm')));
  EXPECT_EQ(CountOf(canvas.Pixels(), kMarker), 24);
}

TEST(TextOutA, BytesOutsidePrintableAsciiDrawAsQuestionMarks) {
  // Two control characters, 0x7F and two bytes above it. Where char is signed, the last two are
  // negative and must not be used directly as a glyph index.
  const std::string odd = "\x01\t\x7f\x80\xff";
  const std::string marks(odd.size(), '?');
  EXPECT_EQ(TextWidth(odd), TextWidth(marks));
  Canvas a(TextWidth(marks), TextLineHeight(), kMarker),
      b(TextWidth(marks), TextLineHeight(), kMarker);
  EXPECT_TRUE(a.Text(0, 0, odd));
  EXPECT_TRUE(b.Text(0, 0, marks));
  EXPECT_EQ(a.Pixels().pixels, b.Pixels().pixels);
}

TEST(DrawTextRun, OtherColoursAndATransparentBackground) {
  const std::string text = "route 12";
  const LONG w = TextWidth(text);
  const LONG h = TextLineHeight();
  Canvas reference(w, h, kMarker);
  EXPECT_TRUE(reference.Text(0, 0, text));

  Surface coloured;
  coloured.Resize(w, h, kMarker);
  const std::uint32_t blue = 0x0000FF;
  DrawTextRun(coloured, 0, 0, text, 0xFF0000, &blue);
  Surface transparent;
  transparent.Resize(w, h, kMarker);
  DrawTextRun(transparent, 0, 0, text, 0x00FF00, nullptr);
  for (std::size_t i = 0; i < reference.Pixels().pixels.size(); ++i) {
    // The reference is black exactly where a glyph has ink, so it serves as the mask for both
    // other drawings.
    const bool ink = reference.Pixels().pixels[i] == kBlack;
    EXPECT_EQ(coloured.pixels[i], ink ? 0xFF0000u : blue);
    EXPECT_EQ(transparent.pixels[i], ink ? 0x00FF00u : kMarker);
  }
}

// A font made from a table, as a provider without a font file makes one: 'A' has ink beyond
// the right of its cell, every other glyph is blank but '?', a single dot.
GlyphFont TableFont() {
  GlyphFont::Glyphs glyphs;
  for (Glyph& g : glyphs) g.advance = 2;
  // The advance is 3, and the ink is 3 by 2 pixels, set 1 right and 1 down from the cell's corner.
  // Drawn at (1, 1), its rows 1 0 1 and 0 1 1 start at (2, 2). They would mark x = 2 and 4, then 3
  // and 4, but the cell ends before 4, leaving (2, 2) and (3, 3).
  glyphs['A' - GlyphFont::kFirst] = Glyph{3, 1, 1, 3, 2, {1, 0, 1, 0, 1, 1}};
  glyphs['?' - GlyphFont::kFirst] = Glyph{2, 0, 0, 1, 1, {1}};
  return GlyphFont(3, std::move(glyphs));
}

TEST(GlyphFont, AFontFromATableDrawsEachGlyphCutToItsCell) {
  const GlyphFont font = TableFont();
  EXPECT_TRUE(font.Loaded());
  EXPECT_EQ(font.LineHeight(), 3);
  // 3 for 'A' and 2 for the '?' that stands in for the byte 0x01.
  EXPECT_EQ(font.Width("A\x01"), 5);
  EXPECT_EQ(font.Width("AA?"), 8);
  constexpr std::uint32_t kInk = 0xFF0000;
  const std::uint32_t background = 0x0000FF;
  // 'A' at (1, 1) with its cell [1, 4) x [1, 4), then '?' for the byte 0x01 in [4, 6) x [1, 4).
  // F is ink, B the background, . untouched.
  struct Case {
    const char* name;
    RECT clip;
    const std::uint32_t* background;
    const char* rows[6];
  } cases[] = {
      {"whole", kNoClip, &background,
       {"........", ".BBBFB..", ".BFBBB..", ".BBFBB..", "........", "........"}},
      {"clipped", {3, 0, 8, 3}, &background,
       {"........", "...BFB..", "...BBB..", "........", "........", "........"}},
      {"transparent", kNoClip, nullptr,
       {"........", "....F...", "..F.....", "...F....", "........", "........"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface surface;
    surface.Resize(8, 6, kMarker);
    font.Draw(surface, c.clip, 1, 1, "A\x01", kInk, c.background);
    for (LONG y = 0; y < 6; ++y)
      for (LONG x = 0; x < 8; ++x) {
        const char want = c.rows[y][x];
        const std::uint32_t expected = want == 'F' ? kInk : want == 'B' ? background : kMarker;
        EXPECT_EQ(surface.At(x, y), expected) << "pixel (" << x << ", " << y << ")";
      }
  }
}

TEST(GlyphFont, AFontThatCannotBeLoadedDrawsBlankCells) {
  std::string error;
  const GlyphFont font = LoadFontFile("/nonexistent/no-such-font.ttf", 0, &error);
  EXPECT_FALSE(font.Loaded());
  EXPECT_NE(error.find("/nonexistent/no-such-font.ttf"), std::string::npos) << error;
  EXPECT_EQ(font.LineHeight(), GlyphFont::kBlankLineHeight);
  EXPECT_EQ(font.Width("ab"), 2 * GlyphFont::kBlankAdvance);

  Surface surface;
  surface.Resize(20, 18, kMarker);
  const std::uint32_t white = kWhite;
  font.Draw(surface, kNoClip, 1, 1, "ab", kBlack, &white);
  for (LONG y = 0; y < 18; ++y)
    for (LONG x = 0; x < 20; ++x) {
      // Two blank cells of 8 pixels from x = 1 end before 17, as does a line of 16 from y = 1.
      const bool inCell = x >= 1 && x < 17 && y >= 1 && y < 17;
      EXPECT_EQ(surface.At(x, y), inCell ? kWhite : kMarker) << "pixel (" << x << ", " << y << ")";
    }
}

}  // namespace
