#pragma once
// What the layer paints of its own, the menu bar and dialogs: their colours, boxes and text rows.

#include <cstdint>

#include "platform/menu_bar.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/types.h"

inline constexpr std::uint32_t kLightGrey = 0xC0C0C0;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

inline bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A one-pixel outline just inside rect.
void OutlinePixels(Surface& target, const RECT& rect, std::uint32_t pixel);
// The top of a line of text centred vertically in a row of rowHeight whose top is top.
LONG TextTop(LONG top, LONG rowHeight);

// Draws the bar across frame's top rows and, when openPopup is not -1, that pop-up over what
// lies below it.
void DrawMenu(Surface& frame, const MenuResource& menu, int openPopup);
