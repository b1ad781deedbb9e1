#pragma once
// The layer's own additions to the drawing operations: device contexts on a surface, a clip for
// drawing in bands, and the pixels of brushes.

#include <cstddef>
#include <cstdint>

#include "platform/drawing.h"
#include "platform/surface.h"

// A device context that draws into target, which must outlive it (a window's pixels for a
// paint). DeleteDC releases it; the surface stays. Null for a null target. Its size is read at
// every operation, so the surface may be resized between them. No bitmap can be selected into
// it. A FillRect that covers its whole target is done only when something next looks at the
// pixels (Surface::Settle): a whole copy over them first leaves it undone.
HDC CreateSurfaceDC(Surface* target);

// Limits every later operation of dc to clip (as well as its bitmap), or lifts the limit for a
// null clip. A clipped primitive lights exactly the pixels of the unclipped one inside clip, so
// a drawing split into bands, one device context per band, gives the same pixels as one pass.
BOOL SetDrawingClip(HDC dc, const RECT* clip);
// The clip SetDrawingClip last set (kNoClip when none).
BOOL GetDrawingClip(HDC dc, RECT* clip);

// For a destination that took a whole copy of source (a BitBlt of all of it over all of
// itself) and changed some of its pixels since: copies from source just the pixels source
// changed since that copy, to the same place, cut to the count rectangles within (the caller
// knows that source changed nothing outside them); leaves the destination's own changes as
// they are (the caller brings them up to date) and drops a fill pending on the destination
// (the caller covers every pixel it would have filled). FALSE, copying nothing, when the
// destination holds no such copy of source.
BOOL CopyChangesOf(HDC destination, HDC source, const RECT* within, std::size_t count);
// How many times dc's pixels were changed: a count that only grows (a fill left pending aside),
// so a drawing that finds it as it left it knows that nothing else drew there meanwhile.
std::uint64_t ChangeCount(HDC dc);

// Counts every pixel of dc's target as changed, as drawing over all of them would. A drawing
// about to cover most of them (in bands, say) calls it first, so that its operations record
// nothing pixel by pixel; no later copy or present then takes less than everything.
BOOL MarkAllChanged(HDC dc);

// The pixel of system colour index (0 to 30; 5 is the window colour, white); 0 for others.
std::uint32_t SystemColorPixel(int index);
// The pixel a brush paints (a brush object, or a system colour value 1 to 31); false when brush
// is neither.
bool BrushPixel(HBRUSH brush, std::uint32_t* pixel);
