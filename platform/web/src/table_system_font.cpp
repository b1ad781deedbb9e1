// The web edition's font provider: the system font is the glyph table compiled into the program.

#include "platform/glyph_table_font.h"
#include "platform/system_font.h"

const GlyphFont& SystemFont() { return GlyphTableFont(); }
