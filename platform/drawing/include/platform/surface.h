#pragma once
// A block of 32-bit pixels: what a bitmap holds and what a window shows.

#include <cstdint>
#include <vector>

#include "platform/types.h"

// The whole plane, as a clip rectangle: nothing is cut but what falls outside the surface.
inline constexpr RECT kNoClip{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

// Pixels are 0x00RRGGBB, row by row from the top-left corner.
struct Surface {
  LONG width = 0;
  LONG height = 0;
  std::vector<std::uint32_t> pixels;

  // Reallocates to width x height, every pixel fill (a negative size counts as 0).
  void Resize(LONG newWidth, LONG newHeight, std::uint32_t fill);
  std::uint32_t At(LONG x, LONG y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Fills rect, its right and bottom edges left out, cut to the surface.
  void Fill(const RECT& rect, std::uint32_t pixel);
};

// 0x00BBGGRR to 0x00RRGGBB.
constexpr std::uint32_t PixelFromColor(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
