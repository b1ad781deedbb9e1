#pragma once
// An animated GIF read back with giflib, each frame drawn over the ones before as a viewer
// draws them (the frames' disposal is read too, to be checked).

#include <gif_lib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/surface.h"

struct GifFrames {
  bool read = false;
  bool loops = false;  // the application extension that makes viewers loop
  std::vector<Surface> frames;
  std::vector<GifImageDesc> rectangles;
  std::vector<int> delays;  // hundredths of a second
  std::vector<int> disposals;
};

inline GifFrames ReadGifFrames(const std::string& path) {
  GifFrames result;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return result;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return result;
  }
  Surface canvas;
  canvas.Resize(gif->SWidth, gif->SHeight, 0x123456);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        const LONG cx = d.Left + x, cy = d.Top + y;
        if (cx < canvas.width && cy < canvas.height)
          canvas.pixels[static_cast<std::size_t>(cy) * canvas.width + cx] =
              static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 |
              c.Blue;
      }
    result.frames.push_back(canvas);
    result.rectangles.push_back(d);
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    result.delays.push_back(control.DelayTime);
    result.disposals.push_back(control.DisposalMode);
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
        result.loops = true;
    }
  }
  result.read = true;
  DGifCloseFile(gif, &error);
  return result;
}
