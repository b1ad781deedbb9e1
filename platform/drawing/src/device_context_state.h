#pragma once
// A device context as the drawing library keeps it.

#include "gdi_object.h"
#include "platform/drawing.h"
#include "platform/surface.h"

struct DeviceContext {
  Surface* target = nullptr;  // a surface DC's pixels; null for a memory DC
  HBITMAP bitmap = nullptr;   // a memory DC's selected bitmap
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backgroundColor = RGB(255, 255, 255);
  bool opaqueBackground = true;
  POINT position{0, 0};
  RECT clip = kNoClip;
};

// Where dc draws: null when it has nowhere to draw (a memory DC on its stock 1 x 1 bitmap).
Surface* DrawTarget(HDC dc);
