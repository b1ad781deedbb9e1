/*
 * Supplies the integer aliases, packed colours and signed 32-bit coordinates that the drawing code
 * passes about as plain values.
 */
#pragma once
// Basic value types of our desktop layer.

#include <cstdint>

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;

// A colour as 0x00BBGGRR.
using COLORREF = DWORD;

// Red lands in the lowest byte and the top byte stays zero: RGB(0, 120, 215) gives 0x00D77800.
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
         (static_cast<COLORREF>(blue) << 16);
}

struct POINT {
  LONG x;
  LONG y;
};

// Drawing leaves out the right and bottom edges, so {0, 0, 1, 1} covers one pixel.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
