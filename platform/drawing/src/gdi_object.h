#pragma once
// Drawing objects as the drawing library keeps them, and the stock objects.

#include <atomic>
#include <cstdint>

#include "platform/drawing.h"
#include "platform/surface.h"

struct GdiObject {
  enum class Kind { pen, brush, bitmap, font };

  explicit GdiObject(Kind k) : kind(k) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  Kind kind;
  // Stock objects are never destroyed; DeleteObject leaves them alone.
  bool stock = false;
  // How many device contexts have this object selected; DeleteObject refuses while non-zero.
  std::atomic<int> selections{0};

  // Pen
  UINT penStyle = PS_SOLID;
  LONG penWidth = 1;
  COLORREF penColor = 0;

  // Brush
  COLORREF brushColor = 0;

  // Bitmap (a stock bitmap is read-only: drawing into it does nothing)
  Surface surface;
};

// Brush values 1 to 31 stand for the system colour value - 1, not for an object.
inline bool IsSystemColorBrush(HGDIOBJ object) {
  const auto value = reinterpret_cast<std::uintptr_t>(object);
  return value >= 1 && value <= 31;
}

// Whether a handle can name an object: small values (null, system colours, other stray
// integers) never do, since nothing is ever allocated in the lowest 64 KiB.
inline bool IsObject(HGDIOBJ object) {
  return reinterpret_cast<std::uintptr_t>(object) >= 0x10000;
}

// Stock objects, built on first use and never destroyed, so they stay valid before and after
// main and need no back end.
struct StockObjects {
  GdiObject whiteBrush{GdiObject::Kind::brush};
  GdiObject blackBrush{GdiObject::Kind::brush};
  GdiObject blackPen{GdiObject::Kind::pen};
  GdiObject systemFont{GdiObject::Kind::font};
  GdiObject defaultBitmap{GdiObject::Kind::bitmap};  // a new memory DC's 1 x 1 bitmap

  StockObjects();
};
StockObjects& Stock();
