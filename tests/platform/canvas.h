#pragma once
// A memory device context on a bitmap of its own, for pixel tests.

#include <cstdint>
#include <string_view>

#include "gdi_object.h"
#include "platform/drawing.h"
#include "platform/surface.h"

class Canvas {
 public:
  // width x height, every pixel fill (white unless said).
  Canvas(int width, int height, std::uint32_t fill = 0xFFFFFF)
      : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, width, height)) {
    SelectObject(dc, bitmap);
    bitmap->surface.Resize(width, height, fill);
  }
  ~Canvas() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const Surface& Pixels() const { return bitmap->surface; }
  void Line(int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
  }
  BOOL Text(int x, int y, std::string_view text) {
    return TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
  }

  HDC dc;
  HBITMAP bitmap;
};
