#include "raster.h"

#include <algorithm>
#include <cstring>

namespace {

using Wide = __int128;

// A half-open box [x0, x1) x [y0, y1) in 64-bit coordinates.
struct Box {
  std::int64_t x0, y0, x1, y1;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Box VisibleBox(const Surface& target, const RECT& clip) {
  return Box{std::max<std::int64_t>(clip.left, 0), std::max<std::int64_t>(clip.top, 0),
             std::min<std::int64_t>(clip.right, target.width),
             std::min<std::int64_t>(clip.bottom, target.height)};
}

Box Intersect(const Box& a, const Box& b) {
  return Box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
             std::min(a.y1, b.y1)};
}

// ceil(n / d) for d > 0.
Wide CeilDiv(Wide n, Wide d) {
  const Wide q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

}  // namespace

void FillPixels(Surface& target, const RECT& clip, const RECT& rect, std::uint32_t pixel) {
  const Box box = Intersect(VisibleBox(target, clip), Box{rect.left, rect.top, rect.right, rect.bottom});
  if (box.Empty()) return;
  const std::size_t width = static_cast<std::size_t>(box.x1 - box.x0);
  for (std::int64_t y = box.y0; y < box.y1; ++y) {
    std::uint32_t* row = target.pixels.data() + y * target.width + box.x0;
    std::fill_n(row, width, pixel);
  }
}

void DrawLinePixels(Surface& target, const RECT& clip, LONG x0, LONG y0, LONG x1, LONG y1,
                    std::uint32_t pixel) {
  const Box box = VisibleBox(target, clip);
  if (box.Empty()) return;
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  if (dx == 0 && dy == 0) return;

  // Work in (major, minor) coordinates: pixel i (0 <= i < major) sits at
  //   a = a0 + sa * i,  b = b0 + sb * k(i),  k(i) = floor((2 * i * minor + major) / (2 * major)).
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const std::int64_t a0 = xMajor ? x0 : y0;
  const std::int64_t b0 = xMajor ? y0 : x0;
  const std::int64_t da = xMajor ? dx : dy;
  const std::int64_t db = xMajor ? dy : dx;
  const std::int64_t sa = da < 0 ? -1 : 1;
  const std::int64_t sb = db < 0 ? -1 : 1;
  const std::int64_t major = da * sa;
  const std::int64_t minor = db * sb;
  const std::int64_t aLow = xMajor ? box.x0 : box.y0;
  const std::int64_t aHigh = (xMajor ? box.x1 : box.y1) - 1;
  const std::int64_t bLow = xMajor ? box.y0 : box.x0;
  const std::int64_t bHigh = (xMajor ? box.y1 : box.x1) - 1;

  // Steps whose major coordinate is visible.
  std::int64_t first = sa > 0 ? aLow - a0 : a0 - aHigh;
  std::int64_t last = sa > 0 ? aHigh - a0 : a0 - aLow;
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, major - 1);
  if (first > last) return;

  // Minor offsets k whose minor coordinate is visible; k(i) grows with i from 0 to minor.
  const std::int64_t kLow = sb > 0 ? bLow - b0 : b0 - bHigh;
  const std::int64_t kHigh = sb > 0 ? bHigh - b0 : b0 - bLow;
  if (kHigh < 0 || kLow > minor) return;
  if (minor == 0) {
    if (kLow > 0) return;
  } else {
    // k(i) >= K exactly when i >= ceil((2K - 1) * major / (2 * minor)).
    if (kLow > 0) {
      const Wide i = CeilDiv((Wide{2} * kLow - 1) * major, Wide{2} * minor);
      first = static_cast<std::int64_t>(std::max<Wide>(first, i));
    }
    if (kHigh < minor) {
      const Wide i = CeilDiv((Wide{2} * kHigh + 1) * major, Wide{2} * minor) - 1;
      last = static_cast<std::int64_t>(std::min<Wide>(last, i));
    }
    if (first > last) return;
  }

  // Enter at step first with the error term the unclipped line has there.
  const Wide numerator = Wide{2} * first * minor + major;
  const std::int64_t twoMajor = 2 * major;
  const std::int64_t twoMinor = 2 * minor;
  const std::int64_t k = static_cast<std::int64_t>(numerator / twoMajor);
  std::int64_t error = static_cast<std::int64_t>(numerator % twoMajor);

  const std::int64_t a = a0 + sa * first;
  const std::int64_t b = b0 + sb * k;
  const std::int64_t stride = target.width;
  std::int64_t offset = xMajor ? b * stride + a : a * stride + b;
  const std::int64_t majorStep = xMajor ? sa : sa * stride;
  const std::int64_t minorStep = xMajor ? sb * stride : sb;
  std::uint32_t* const pixels = target.pixels.data();
  for (std::int64_t n = last - first + 1; n > 0; --n) {
    pixels[offset] = pixel;
    offset += majorStep;
    error += twoMinor;
    if (error >= twoMajor) {
      error -= twoMajor;
      offset += minorStep;
    }
  }
}

void CopyPixels(Surface& target, const RECT& clip, LONG x, LONG y, LONG width, LONG height,
                const Surface& source, LONG sourceX, LONG sourceY) {
  if (width <= 0 || height <= 0) return;
  // The block in target coordinates, cut to where the source has pixels.
  const std::int64_t shiftX = std::int64_t{x} - sourceX;
  const std::int64_t shiftY = std::int64_t{y} - sourceY;
  Box box{x, y, std::int64_t{x} + width, std::int64_t{y} + height};
  box = Intersect(box, Box{shiftX, shiftY, shiftX + source.width, shiftY + source.height});
  box = Intersect(box, VisibleBox(target, clip));
  if (box.Empty()) return;

  const std::size_t rowBytes = static_cast<std::size_t>(box.x1 - box.x0) * sizeof(std::uint32_t);
  auto copyRow = [&](std::int64_t ty) {
    std::uint32_t* to = target.pixels.data() + ty * target.width + box.x0;
    const std::uint32_t* from =
        source.pixels.data() + (ty - shiftY) * source.width + (box.x0 - shiftX);
    std::memmove(to, from, rowBytes);
  };
  // Within one surface, copy rows in the order that reads each before it is overwritten.
  if (&target == &source && shiftY > 0) {
    for (std::int64_t ty = box.y1 - 1; ty >= box.y0; --ty) copyRow(ty);
  } else {
    for (std::int64_t ty = box.y0; ty < box.y1; ++ty) copyRow(ty);
  }
}
