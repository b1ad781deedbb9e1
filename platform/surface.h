#pragma once
// A block of 32-bit pixels: what a bitmap holds and what a window shows (not for use outside
// platform/ and its tests).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// Pixels are 0x00RRGGBB, row by row from the top-left corner.
struct Surface {
  LONG width = 0;
  LONG height = 0;
  std::vector<std::uint32_t> pixels;

  // Reallocates to width x height, every pixel fill (a negative size counts as 0).
  void Resize(LONG newWidth, LONG newHeight, std::uint32_t fill);
  std::uint32_t At(LONG x, LONG y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// 0x00BBGGRR to 0x00RRGGBB.
constexpr std::uint32_t PixelFromColor(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Writes the surface as an 8-bit RGB PNG file; false with a message in error on failure.
bool WritePng(const Surface& surface, const std::string& path, std::string* error);
