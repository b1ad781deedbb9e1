#pragma once
// A block of 32-bit pixels: what a bitmap holds and what a window shows.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/damage_map.h"
#include "platform/types.h"

// The whole plane, as a clip rectangle: nothing is cut but what falls outside the surface.
inline constexpr RECT kNoClip{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

// What a surface's drawing has changed, kept by the drawing library so that copies and presents
// take only what changed (other code leaves it alone). Drawing adds to `recent`; each of the
// three readers of the changes folds `recent` into the others before it takes its own:
// - sinceCopied: changed since the surface was last the source of a whole copy to the surface
//   that holds its pixels (the one whose heldEpoch is readEpoch);
// - sinceHeld: changed since the surface last received such a whole copy of heldEpoch's source;
// - sincePresented: changed since the surface was last presented.
struct SurfaceDamage {
  DamageMap recent;
  DamageMap sinceCopied;
  DamageMap sinceHeld;
  DamageMap sincePresented;
  // Names the pixels this surface last handed to a whole copy; replaced by every such copy, and
  // whenever the surface is made anew. Unique in the process, never 0.
  std::uint64_t readEpoch = 0;
  // The readEpoch of the source this surface holds a whole copy of (apart from the changes in
  // sinceHeld and recent, and the source's own since), or 0.
  std::uint64_t heldEpoch = 0;
  // A fill of the whole surface not done yet: an erase that a whole copy may cover before
  // anything else looks at the pixels.
  bool fillPending = false;
  std::uint32_t fillPixel = 0;
  // Grows with every change of the pixels (a fill left pending aside; once everything counts as
  // changed, until the changes are next taken, only that first change), so a drawing that finds
  // it as it left it knows that nothing else drew there meanwhile. On a line of its own: bands
  // drawn on threads of their own read the fields above at every primitive.
  alignas(64) std::atomic<std::uint64_t> changes{0};

  void Count() { changes.fetch_add(1, std::memory_order_relaxed); }

  // Everything changed, nothing held: what a surface made anew has.
  void Reset(LONG width, LONG height);
  // Adds recent to the three readers' maps and clears it.
  void Fold();
};

// Pixels are 0x00RRGGBB, row by row from the top-left corner. A copy is a new surface with the
// same pixels, every one of them counting as changed.
struct Surface {
  LONG width = 0;
  LONG height = 0;
  std::vector<std::uint32_t> pixels;
  SurfaceDamage damage;

  Surface();
  Surface(const Surface& other);
  Surface(Surface&& other) noexcept;
  Surface& operator=(const Surface& other);
  Surface& operator=(Surface&& other) noexcept;
  ~Surface() = default;

  // Reallocates to width x height, every pixel fill (a negative size counts as 0). Throws
  // std::bad_alloc when the memory cannot be had, leaving the surface as it was.
  void Resize(LONG newWidth, LONG newHeight, std::uint32_t fill);
  std::uint32_t At(LONG x, LONG y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Fills rect, its right and bottom edges left out, cut to the surface.
  void Fill(const RECT& rect, std::uint32_t pixel);

  // Does a fill still pending, so that pixels holds what the drawing made. Every drawing
  // operation does it first; code that reads pixels while a paint may have left one (the
  // window layer) calls it.
  void Settle() {
    if (damage.fillPending) DoPendingFill();
  }
  // Reports pixels written directly into pixels rather than through the drawing operations.
  void MarkChanged(const RECT& rect);
  void MarkAllChanged();
  // Appends rectangles covering every pixel changed since the last call (everything at the
  // first), and starts counting anew.
  void TakePresentedDamage(std::vector<RECT>& rects);

 private:
  void DoPendingFill();
};

// 0x00BBGGRR to 0x00RRGGBB.
constexpr std::uint32_t PixelFromColor(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
