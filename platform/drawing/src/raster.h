#pragma once
// The rasterizer behind the drawing operations.
//
// Every primitive draws only inside clip intersected with the surface, so several threads may
// draw into one surface with disjoint clip rectangles, and a drawing split into bands lights
// exactly the pixels of the whole. None of them keeps any state between calls.

#include <cstdint>

#include "platform/surface.h"
#include "platform/types.h"

// Every primitive first does a fill still pending on its target (Surface::Settle) and counts
// the pixels it writes as changed (Surface::damage).

// Fills [left, right) x [top, bottom) of rect; nothing when right <= left or bottom <= top.
void FillPixels(Surface& target, const RECT& clip, const RECT& rect, std::uint32_t pixel);
// Whether rect, cut to clip, is the whole target.
bool CoversSurface(const Surface& target, const RECT& clip, const RECT& rect);
// Leaves the whole target to be filled with pixel when something next looks at its pixels, or
// never, when a whole copy covers it first.
void DeferFill(Surface& target, std::uint32_t pixel);

// A one-pixel line from (x0, y0) towards (x1, y1), the end point left out; nothing when the two
// points are equal. One pixel per step along the major axis (x when |dx| >= |dy|); at step i
// the minor axis has moved by i * |minor| / |major| rounded to the nearest whole number, a half
// rounded away from the start. So the two directions of a segment may light different pixels.
// Any int coordinates: the line is clipped analytically and draws exactly the pixels of the
// unclipped line that fall inside.
void DrawLinePixels(Surface& target, const RECT& clip, LONG x0, LONG y0, LONG x1, LONG y1,
                    std::uint32_t pixel);

// Copies the width x height block at (sourceX, sourceY) of source to (x, y) of target. Pixels
// outside either surface are left out; source and target may be the same surface. A copy of a
// whole surface over another of its size copies only what changed since the target last took
// such a copy of this source, when it did and nothing else has taken one since.
void CopyPixels(Surface& target, const RECT& clip, LONG x, LONG y, LONG width, LONG height,
                const Surface& source, LONG sourceX, LONG sourceY);

// When target holds a whole copy of source (apart from its own changes since), copies just
// what source changed since, cut to the count rectangles within (source changed nothing
// outside them), leaves target's own changes as they are and drops a fill pending on target;
// false, copying nothing, when target holds no such copy.
bool CopyChanges(Surface& target, const Surface& source, const RECT* within, std::size_t count);

// A fresh value from the process-wide counter behind surface epochs; never 0.
std::uint64_t NewSurfaceEpoch();
