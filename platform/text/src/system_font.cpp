// The desktop's system font: the sans-serif font fontconfig finds, rendered by FreeType.

#include "platform/system_font.h"

#include <cstdio>
#include <string>

#include "platform/font_file.h"

const GlyphFont& SystemFont() {
  // The initializer runs once, on the first call, whether or not a font loads, so a failure is
  // reported once and not retried. The font is never deleted, so the returned reference stays
  // valid during static destruction.
  static const GlyphFont* const font = [] {
    std::string path;
    int faceIndex = 0;
    std::string error;
    const GlyphFont* loaded = FindSansSerifFont(&path, &faceIndex, &error)
                                  ? new GlyphFont(LoadFontFile(path, faceIndex, &error))
                                  : new GlyphFont(GlyphFont::Blank());
    if (!loaded->Loaded())
      std::fprintf(stderr, "error: no font for text (%s); text is left blank\n", error.c_str());
    return loaded;
  }();
  return *font;
}
