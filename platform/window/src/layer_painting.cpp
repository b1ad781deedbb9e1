/*
 * Draws outlines as four one-pixel fills, kept inside the exclusive right and bottom edges, and
 * centres text: a 16-pixel line in a 20-pixel row starts 2 down.
 */
#include "layer_painting.h"

#include "platform/system_font.h"

void OutlinePixels(Surface& target, const RECT& r, std::uint32_t pixel) {
  target.Fill({r.left, r.top, r.right, r.top + 1}, pixel);
  target.Fill({r.left, r.bottom - 1, r.right, r.bottom}, pixel);
  target.Fill({r.left, r.top, r.left + 1, r.bottom}, pixel);
  target.Fill({r.right - 1, r.top, r.right, r.bottom}, pixel);
}

LONG TextTop(LONG top, LONG rowHeight) { return top + (rowHeight - TextLineHeight()) / 2; }
