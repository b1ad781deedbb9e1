#pragma once
// The layer's own representation of drawing objects (not for use outside platform/).

#include "platform/drawing.h"

struct GdiObject {
  enum class Kind { pen };

  Kind kind;
  bool stock = false;

  // Pen
  UINT penStyle = PS_SOLID;
  LONG penWidth = 1;
  COLORREF penColor = 0;
};
