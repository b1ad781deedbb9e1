#pragma once
// Drawing objects and drawing operations of our desktop layer.
//
// Drawing objects (pens, brushes, bitmaps, fonts) are self-contained: they need no back end, so a
// pen made by a static object before main runs stays valid after main returns. Stock objects live
// in a table built on first use and never destroyed.
//
// Raster rules: FillRect leaves the right and bottom edges unfilled; LineTo draws a one-pixel line
// without its end point; TextOutA writes black text on an opaque white cell; every operation clips
// to the target bitmap. A new memory device context starts with the black one-pixel pen, the white
// brush, the system font, black text and an opaque white text background.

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

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int BLACK_PEN = 7;
inline constexpr int SYSTEM_FONT = 13;

// System colours; a brush value of colour + 1 (1 to 31) paints that colour.
inline constexpr int COLOR_WINDOW = 5;

// Raster operation of BitBlt.
inline constexpr DWORD SRCCOPY = 0x00CC0020;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x is used
  COLORREF lopnColor;
};

// A new pen as described; null for a null description.
HPEN CreatePenIndirect(const LOGPEN* description);
// Destroys a drawing object. Stock objects and null are left alone (FALSE for null).
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int which);

// A memory device context compatible with dc (which may be null).
HDC CreateCompatibleDC(HDC dc);
// A 32-bit bitmap of width x height.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Selects a pen, brush, bitmap or font into dc and returns the one it replaces.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteDC(HDC dc);

// Fills rect without its right and bottom edges; brush may be a system colour value (1 to 31).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line from the current position to (x, y) with the selected pen, (x, y) itself not drawn;
// (x, y) becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
// Text of length characters with its cell's top-left corner at (x, y).
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD operation);
