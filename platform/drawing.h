#pragma once
// Drawing objects and drawing operations of our desktop layer.
//
// Drawing objects (pens, brushes, bitmaps, fonts) are self-contained: they need no back end, so a
// pen made by a static object before main runs stays valid after main returns. Stock objects live
// in a table built on first use and never destroyed.

#include "platform/types.h"

struct GdiObject;
using HGDIOBJ = GdiObject*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HFONT = HGDIOBJ;

struct DeviceContext;
using HDC = DeviceContext*;

inline constexpr UINT PS_SOLID = 0;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x is used
  COLORREF lopnColor;
};

// A new pen as described; null for a null description.
HPEN CreatePenIndirect(const LOGPEN* description);

// Destroys a drawing object. Stock objects and null are left alone (FALSE for null).
BOOL DeleteObject(HGDIOBJ object);
