// Text in the system font. The only part of the drawing library that needs a font provider, so
// a program that draws no text links none.

#include <string_view>

#include "device_context_state.h"
#include "platform/drawing.h"
#include "platform/system_font.h"

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  if (dc == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
  if (Surface* target = DrawTarget(dc)) {
    const std::uint32_t background = PixelFromColor(dc->backgroundColor);
    SystemFont().Draw(*target, dc->clip, x, y,
                      std::string_view(text, static_cast<std::size_t>(length)),
                      PixelFromColor(dc->textColor), dc->opaqueBackground ? &background : nullptr);
  }
  return TRUE;
}

LONG TextLineHeight() { return SystemFont().LineHeight(); }

LONG TextWidth(std::string_view text) { return SystemFont().Width(text); }

void DrawTextRun(Surface& target, LONG x, LONG y, std::string_view text, std::uint32_t foreground,
                 const std::uint32_t* background) {
  SystemFont().Draw(target, kNoClip, x, y, text, foreground, background);
}
