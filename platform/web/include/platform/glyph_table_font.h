#pragma once
// The font of the glyph table compiled into the program: the desktop's system font rendered at
// build time, so that text drawn with it is pixel for pixel the desktop's.

#include "platform/glyph_font.h"

// Made on first use and never destroyed.
const GlyphFont& GlyphTableFont();
