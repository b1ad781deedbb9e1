#pragma once
// The system font, which TextOutA draws with.
//
// Exactly one font provider, linked into the program, defines SystemFont: on the desktop the
// text library (platform/text), which renders a font file that fontconfig finds. A program that
// draws text and links none fails to link.

#include <cstdint>
#include <string_view>

#include "platform/glyph_font.h"
#include "platform/surface.h"
#include "platform/types.h"

// Made on first use and never destroyed.
const GlyphFont& SystemFont();

// The height of one line of text in the system font (at most 20 pixels).
LONG TextLineHeight();
// The width of text in the system font.
LONG TextWidth(std::string_view text);
// Draws text with its cell's top-left corner at (x, y), clipped to the surface, in colour
// foreground on an opaque background cell (or on what is there when background is absent).
void DrawTextRun(Surface& target, LONG x, LONG y, std::string_view text, std::uint32_t foreground,
                 const std::uint32_t* background);
