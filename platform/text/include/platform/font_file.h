#pragma once
// Fonts read from font files with FreeType, and the sans-serif font fontconfig picks: the font
// provider of the desktop. Linked into a program, this library also defines SystemFont
// (platform/system_font.h): the font fontconfig finds, loaded on first use; when none can be
// loaded it says so once on standard error, and text is left blank.

#include <string>

#include "platform/glyph_font.h"

// The pixel size asked of a scalable font (made smaller when its line would not fit
// GlyphFont::kMaxLineHeight).
inline constexpr int kFontPixelSize = 13;

// Face faceIndex of the font file at path, its glyphs rendered without anti-aliasing. A font
// that cannot be loaded gives the blank font, with the reason in error.
GlyphFont LoadFontFile(const std::string& path, int faceIndex, std::string* error);

// The sans-serif font file fontconfig picks, and its face index; false with the reason in error
// when it finds none.
bool FindSansSerifFont(std::string* path, int* faceIndex, std::string* error);
