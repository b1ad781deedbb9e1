// Pens, brushes, bitmaps and the stock objects; the system colours.

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>

#include "gdi_object.h"
#include "platform/device_context.h"
#include "platform/drawing.h"

namespace {

// The largest bitmap CreateCompatibleBitmap makes (1 GiB of pixels).
constexpr std::size_t kMaxBitmapPixels = std::size_t{1} << 28;

// The system colours by index, as fixed 0x00BBGGRR values.
constexpr COLORREF kSystemColors[31] = {
    RGB(200, 200, 200),  //  0 scroll bar
    RGB(0, 0, 0),        //  1 desktop
    RGB(153, 180, 209),  //  2 active caption
    RGB(191, 205, 219),  //  3 inactive caption
    RGB(240, 240, 240),  //  4 menu
    RGB(255, 255, 255),  //  5 window
    RGB(100, 100, 100),  //  6 window frame
    RGB(0, 0, 0),        //  7 menu text
    RGB(0, 0, 0),        //  8 window text
    RGB(0, 0, 0),        //  9 caption text
    RGB(180, 180, 180),  // 10 active border
    RGB(244, 247, 252),  // 11 inactive border
    RGB(171, 171, 171),  // 12 application workspace
    RGB(0, 120, 215),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlighted text
    RGB(240, 240, 240),  // 15 button face
    RGB(160, 160, 160),  // 16 button shadow
    RGB(109, 109, 109),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(0, 0, 0),        // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(105, 105, 105),  // 21 3-D dark shadow
    RGB(227, 227, 227),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(0, 0, 0),        // 25 unused
    RGB(0, 102, 204),    // 26 hot-tracked item
    RGB(185, 209, 234),  // 27 active caption gradient
    RGB(215, 228, 242),  // 28 inactive caption gradient
    RGB(51, 153, 255),   // 29 menu highlight
    RGB(240, 240, 240),  // 30 menu bar
};

}  // namespace

StockObjects::StockObjects() {
  for (GdiObject* o : {&whiteBrush, &blackBrush, &blackPen, &systemFont, &defaultBitmap})
    o->stock = true;
  whiteBrush.brushColor = RGB(255, 255, 255);
  blackBrush.brushColor = RGB(0, 0, 0);
  blackPen.penColor = RGB(0, 0, 0);
  defaultBitmap.surface.Resize(1, 1, 0);
}

StockObjects& Stock() {
  static StockObjects* const objects = new StockObjects();
  return *objects;
}

std::uint32_t SystemColorPixel(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSystemColors))) return 0;
  return PixelFromColor(kSystemColors[index]);
}

bool BrushPixel(HBRUSH brush, std::uint32_t* pixel) {
  if (IsSystemColorBrush(brush)) {
    *pixel = SystemColorPixel(static_cast<int>(reinterpret_cast<std::uintptr_t>(brush)) - 1);
    return true;
  }
  if (!IsObject(brush) || brush->kind != GdiObject::Kind::brush) return false;
  *pixel = PixelFromColor(brush->brushColor);
  return true;
}

HPEN CreatePenIndirect(const LOGPEN* description) {
  if (description == nullptr) return nullptr;
  auto* pen = new GdiObject(GdiObject::Kind::pen);
  pen->penStyle = description->lopnStyle;
  pen->penWidth = description->lopnWidth.x;
  pen->penColor = description->lopnColor;
  return pen;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!IsObject(object)) return FALSE;
  if (object->stock) return TRUE;
  if (object->selections.load(std::memory_order_relaxed) > 0) return FALSE;
  delete object;
  return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
  if (!IsObject(object) || object->kind != GdiObject::Kind::pen || out == nullptr ||
      size < static_cast<int>(sizeof(LOGPEN)))
    return 0;
  *static_cast<LOGPEN*>(out) = LOGPEN{object->penStyle, POINT{object->penWidth, 0}, object->penColor};
  return static_cast<int>(sizeof(LOGPEN));
}

HGDIOBJ GetStockObject(int which) {
  StockObjects& stock = Stock();
  switch (which) {
    case WHITE_BRUSH: return &stock.whiteBrush;
    case BLACK_BRUSH: return &stock.blackBrush;
    case BLACK_PEN: return &stock.blackPen;
    case SYSTEM_FONT: return &stock.systemFont;
    default: return nullptr;
  }
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  if (width > 0 && static_cast<std::size_t>(height) > kMaxBitmapPixels / static_cast<std::size_t>(width))
    return nullptr;
  try {
    auto bitmap = std::make_unique<GdiObject>(GdiObject::Kind::bitmap);
    bitmap->surface.Resize(width, height, 0);
    return bitmap.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
