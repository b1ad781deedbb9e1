#pragma once
// A drawing as a list of what it is made of, in drawing order, instead of pixels: filled
// rectangles, lines and text in client coordinates. Drawn over each other in order, they make
// the picture the same drawing makes in a surface (lines to within a pixel, text in the same
// font at the same place); SVG and PDF files are written from it (platform/vector_files.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

struct VectorItem {
  enum class Kind {
    // [x0, x1) x [y0, y1), filled.
    fill,
    // From (x0, y0) to (x1, y1), width pixels wide, across its major axis as the raster draws
    // it (a one-pixel line leaves its end point out).
    line,
    // Text with its cell's top-left corner at (x0, y0), on an opaque cell of the background
    // colour when opaque is set.
    text,
  };
  Kind kind = Kind::line;
  LONG x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint32_t colour = 0;  // 0x00RRGGBB, as a surface's pixels
  int width = 1;
  std::string text;
  bool opaque = true;
  std::uint32_t background = 0x00FFFFFF;

  bool operator==(const VectorItem&) const = default;
};

struct VectorDrawing {
  LONG width = 0;
  LONG height = 0;
  std::vector<VectorItem> items;

  void Fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t colour) {
    items.push_back({VectorItem::Kind::fill, left, top, right, bottom, colour, 1, {}, true, 0x00FFFFFF});
  }
  void Line(LONG x0, LONG y0, LONG x1, LONG y1, std::uint32_t colour, int width = 1) {
    items.push_back({VectorItem::Kind::line, x0, y0, x1, y1, colour, width, {}, true, 0x00FFFFFF});
  }
  void Text(LONG x, LONG y, std::string text, std::uint32_t colour = 0, bool opaque = true,
            std::uint32_t background = 0x00FFFFFF) {
    items.push_back({VectorItem::Kind::text, x, y, 0, 0, colour, 1, std::move(text), opaque, background});
  }
  // Appends another drawing's items, moved by (dx, dy).
  void Append(const VectorDrawing& other, LONG dx = 0, LONG dy = 0);
  std::size_t Count(VectorItem::Kind kind) const;
};

// A COLORREF (0x00BBGGRR) as a surface pixel's colour (0x00RRGGBB).
inline std::uint32_t PixelColour(COLORREF colour) {
  return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
