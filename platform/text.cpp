#include "platform/device_context.h"

// Placeholder until the font renderer lands: a fixed cell, no glyphs.
LONG TextLineHeight() { return 16; }

LONG TextWidth(std::string_view text) { return static_cast<LONG>(text.size()) * 8; }

void DrawTextRun(Surface&, LONG, LONG, std::string_view, std::uint32_t, const std::uint32_t*) {}
