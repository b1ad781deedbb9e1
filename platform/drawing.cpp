#include "platform/drawing.h"

#include <cstddef>
#include <limits>
#include <new>

#include "platform/device_context.h"
#include "platform/gdi_object.h"
#include "platform/raster.h"
#include "platform/text.h"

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

namespace {

// The largest bitmap CreateCompatibleBitmap makes (1 GiB of pixels).
constexpr std::size_t kMaxBitmapPixels = std::size_t{1} << 28;

// Stock objects, built on first use and never destroyed, so they stay valid before and after
// main and need no back end.
struct StockObjects {
  GdiObject whiteBrush{GdiObject::Kind::brush};
  GdiObject blackBrush{GdiObject::Kind::brush};
  GdiObject blackPen{GdiObject::Kind::pen};
  GdiObject systemFont{GdiObject::Kind::font};
  GdiObject defaultBitmap{GdiObject::Kind::bitmap};  // a new memory DC's 1 x 1 bitmap

  StockObjects() {
    for (GdiObject* o : {&whiteBrush, &blackBrush, &blackPen, &systemFont, &defaultBitmap})
      o->stock = true;
    whiteBrush.brushColor = RGB(255, 255, 255);
    blackBrush.brushColor = RGB(0, 0, 0);
    blackPen.penColor = RGB(0, 0, 0);
    defaultBitmap.surface.Resize(1, 1, 0);
  }
};

StockObjects& Stock() {
  static StockObjects* const objects = new StockObjects();
  return *objects;
}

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

// Where dc draws: null when it has nowhere to draw (a memory DC on its stock 1 x 1 bitmap).
Surface* DrawTarget(HDC dc) {
  if (dc->target != nullptr) return dc->target;
  if (dc->bitmap == nullptr || dc->bitmap->stock) return nullptr;
  return &dc->bitmap->surface;
}

// Where dc's pixels are read from by BitBlt.
const Surface* SourcePixels(HDC dc) {
  if (dc->target != nullptr) return dc->target;
  return dc->bitmap != nullptr ? &dc->bitmap->surface : nullptr;
}

// Selections are counted for objects that can be deleted; stock objects never are.
void Hold(HGDIOBJ object) {
  if (!object->stock) object->selections.fetch_add(1, std::memory_order_relaxed);
}
void Release(HGDIOBJ object) {
  if (!object->stock) object->selections.fetch_sub(1, std::memory_order_relaxed);
}

HDC NewDeviceContext(Surface* target) {
  StockObjects& stock = Stock();
  auto* dc = new DeviceContext;
  dc->target = target;
  dc->pen = &stock.blackPen;
  dc->brush = &stock.whiteBrush;
  dc->font = &stock.systemFont;
  if (target == nullptr) dc->bitmap = &stock.defaultBitmap;
  for (HGDIOBJ o : {dc->pen, dc->brush, dc->font, dc->bitmap})
    if (o != nullptr) Hold(o);
  return dc;
}

}  // namespace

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

HDC CreateCompatibleDC(HDC) { return NewDeviceContext(nullptr); }

HDC CreateSurfaceDC(Surface* target) {
  if (target == nullptr) return nullptr;
  return NewDeviceContext(target);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  if (width > 0 && static_cast<std::size_t>(height) > kMaxBitmapPixels / static_cast<std::size_t>(width))
    return nullptr;
  try {
    auto* bitmap = new GdiObject(GdiObject::Kind::bitmap);
    bitmap->surface.Resize(width, height, 0);
    return bitmap;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (dc == nullptr || !IsObject(object)) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (object->kind) {
    case GdiObject::Kind::pen: slot = &dc->pen; break;
    case GdiObject::Kind::brush: slot = &dc->brush; break;
    case GdiObject::Kind::font: slot = &dc->font; break;
    case GdiObject::Kind::bitmap:
      if (dc->target != nullptr) return nullptr;  // a surface DC draws into its surface only
      slot = &dc->bitmap;
      break;
  }
  HGDIOBJ previous = *slot;
  if (previous == object) return previous;
  Hold(object);
  Release(previous);
  *slot = object;
  return previous;
}

BOOL DeleteDC(HDC dc) {
  if (dc == nullptr) return FALSE;
  for (HGDIOBJ o : {dc->pen, dc->brush, dc->font, dc->bitmap})
    if (o != nullptr) Release(o);
  delete dc;
  return TRUE;
}

BOOL SetDrawingClip(HDC dc, const RECT* clip) {
  if (dc == nullptr) return FALSE;
  dc->clip = clip != nullptr ? *clip : kNoClip;
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  std::uint32_t pixel = 0;
  if (dc == nullptr || rect == nullptr || !BrushPixel(brush, &pixel)) return 0;
  if (Surface* target = DrawTarget(dc)) FillPixels(*target, dc->clip, *rect, pixel);
  return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (dc == nullptr) return FALSE;
  if (previous != nullptr) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (dc == nullptr) return FALSE;
  // Every pen draws solid and one pixel wide: the program uses no other kind.
  if (Surface* target = DrawTarget(dc))
    DrawLinePixels(*target, dc->clip, dc->position.x, dc->position.y, x, y,
                   PixelFromColor(dc->pen->penColor));
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  if (dc == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
  if (Surface* target = DrawTarget(dc)) {
    const std::uint32_t background = PixelFromColor(dc->backgroundColor);
    SystemFont().Draw(*target, dc->clip, x, y,
                      std::string_view(text, static_cast<std::size_t>(length)),
                      PixelFromColor(dc->textColor), dc->opaqueBackground ? &background : nullptr);
  }
  return TRUE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD operation) {
  if (destination == nullptr || source == nullptr || operation != SRCCOPY) return FALSE;
  Surface* target = DrawTarget(destination);
  const Surface* pixels = SourcePixels(source);
  if (target != nullptr && pixels != nullptr)
    CopyPixels(*target, destination->clip, x, y, width, height, *pixels, sourceX, sourceY);
  return TRUE;
}
