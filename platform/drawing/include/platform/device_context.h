#pragma once
// The layer's own additions to the drawing operations: device contexts on a surface, a clip for
// drawing in bands, and the pixels of brushes.

#include <cstdint>

#include "platform/drawing.h"
#include "platform/surface.h"

// A device context that draws into target, which must outlive it (a window's pixels for a
// paint). DeleteDC releases it; the surface stays. Null for a null target. Its size is read at
// every operation, so the surface may be resized between them. No bitmap can be selected into
// it.
HDC CreateSurfaceDC(Surface* target);

// Limits every later operation of dc to clip (as well as its bitmap), or lifts the limit for a
// null clip. A clipped primitive lights exactly the pixels of the unclipped one inside clip, so
// a drawing split into bands, one device context per band, gives the same pixels as one pass.
BOOL SetDrawingClip(HDC dc, const RECT* clip);

// The pixel of system colour index (0 to 30; 5 is the window colour, white); 0 for others.
std::uint32_t SystemColorPixel(int index);
// The pixel a brush paints (a brush object, or a system colour value 1 to 31); false when brush
// is neither.
bool BrushPixel(HBRUSH brush, std::uint32_t* pixel);
