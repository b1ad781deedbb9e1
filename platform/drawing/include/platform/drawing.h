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
// brush, the system font, black text and an opaque white text background, the current position
// (0, 0) and a shared 1 x 1 black bitmap that drawing leaves untouched.
//
// Lines: one pixel per step along the major axis (x when |dx| >= |dy|), the end point left out;
// at step i the minor axis has moved by i * |minor| / |major| rounded to the nearest whole number,
// a half rounded away from the start. The two directions of a segment may light different pixels.
// Any int coordinates are drawn exactly and in time proportional to the visible part.
//
// Ownership: DeleteObject refuses (FALSE) an object still selected into a device context, which
// stays valid; DeleteDC deselects its objects and deletes none of them. A bitmap may be selected
// into several device contexts at once. Device contexts share nothing mutable but the pixels they
// write, so threads may draw into one bitmap, each through its own device context, as long as
// they write different pixels (see SetDrawingClip); one device context serves one thread.
//
// Text: drawn in the system font (platform/system_font.h), without smoothing; its line fits 20
// pixels. Bytes outside printable ASCII draw as '?'. Without a font, text cells are filled with
// the background and left blank.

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

// A new pen as described; null for a null description. Every pen draws solid and one pixel
// wide: the program uses no other kind.
HPEN CreatePenIndirect(const LOGPEN* description);
// Destroys a drawing object. Stock objects are left alone (TRUE); null and objects still selected
// into a device context are refused (FALSE).
BOOL DeleteObject(HGDIOBJ object);
// Copies a pen's description into *out (a LOGPEN of size bytes) and returns the bytes copied;
// 0 for anything else, and for a size too small.
int GetObjectA(HGDIOBJ object, int size, void* out);
// WHITE_BRUSH, BLACK_BRUSH, BLACK_PEN or SYSTEM_FONT; null for any other value.
HGDIOBJ GetStockObject(int which);

// A memory device context compatible with dc (which may be null).
HDC CreateCompatibleDC(HDC dc);
// A 32-bit bitmap of width x height (0 x 0 allowed), every pixel black; null for a negative or
// too large size.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Selects a pen, brush, bitmap or font into dc and returns the one it replaces (null, changing
// nothing, for what is no object, and for a bitmap into a window's device context).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Frees dc; the objects selected into it are deselected, not deleted.
BOOL DeleteDC(HDC dc);

// Fills rect without its right and bottom edges; brush may be a system colour value (1 to 31).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line from the current position to (x, y) with the selected pen, (x, y) itself not drawn;
// (x, y) becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
// Text of length characters with its cell's top-left corner at (x, y): the cell, the text's
// advance width by the line height, filled with the background, the glyphs in the text colour.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
// Copies width x height pixels from (sourceX, sourceY) of source to (x, y) of destination; pixels
// outside either bitmap are left out. SRCCOPY only (FALSE for any other operation).
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD operation);
