// Runs in its own test program: the system font is looked up once per process, and here
// fontconfig is given a configuration that knows no fonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gdi_object.h"
#include "platform/drawing.h"
#include "platform/system_font.h"

namespace {

TEST(Text, WithoutAFontOneMessageAndBlankCells) {
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("no-fonts-" + std::to_string(::getpid()) + ".conf");
  {
    std::ofstream out(config);
    out << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  }
  ASSERT_EQ(::setenv("FONTCONFIG_FILE", config.c_str(), 1), 0);

  testing::internal::CaptureStderr();
  const LONG width = TextWidth("ab");
  const LONG height = TextLineHeight();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 20, 18);
  SelectObject(dc, bitmap);
  bitmap->surface.Resize(20, 18, 0x123456);
  EXPECT_TRUE(TextOutA(dc, 1, 1, "ab", 2));
  const std::string messages = testing::internal::GetCapturedStderr();
  std::filesystem::remove(config);

  EXPECT_FALSE(SystemFont().Loaded());
  EXPECT_EQ(width, 2 * GlyphFont::kBlankAdvance);
  EXPECT_EQ(height, GlyphFont::kBlankLineHeight);
  // One line, saying what is wrong.
  EXPECT_NE(messages.find("no font"), std::string::npos) << messages;
  EXPECT_EQ(messages.find('\n'), messages.size() - 1) << messages;
  // The background cell is still filled; no text on it.
  for (LONG y = 0; y < 18; ++y)
    for (LONG x = 0; x < 20; ++x) {
      const bool inCell = x >= 1 && x < 1 + width && y >= 1 && y < 1 + height;
      EXPECT_EQ(bitmap->surface.At(x, y), inCell ? 0xFFFFFFu : 0x123456u)
          << "pixel (" << x << ", " << y << ")";
    }
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
