#include "platform/surface.h"

#include "raster.h"

void Surface::Resize(LONG newWidth, LONG newHeight, std::uint32_t fill) {
  width = newWidth > 0 ? newWidth : 0;
  height = newHeight > 0 ? newHeight : 0;
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Surface::Fill(const RECT& rect, std::uint32_t pixel) { FillPixels(*this, kNoClip, rect, pixel); }
