#pragma once
// The class menu shown as a bar above a window's client area, with one pop-up open at a time
// (not for use outside platform/). Positions are frame coordinates: the bar's top-left is 0, 0
// and the client area starts right below the bar.

#include <cstdint>

#include "platform/raster.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/types.h"

inline constexpr LONG kMenuBarHeight = 24;
inline constexpr LONG kMenuRowHeight = 22;

inline constexpr std::uint32_t kLightGrey = 0xC0C0C0;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// The title cell of pop-up index on the bar.
RECT MenuTitleRect(const MenuResource& menu, int index);
// The box of pop-up index when it is open, its items one row each below a one-pixel border.
RECT MenuPopupRect(const MenuResource& menu, int index);

struct MenuHit {
  enum class Kind { none, title, item };
  Kind kind = Kind::none;
  int popup = -1;  // the title's pop-up, or the pop-up holding the item
  int item = -1;
};
// What lies at point when openPopup (or -1) is open.
MenuHit HitMenu(const MenuResource& menu, int openPopup, POINT point);

// Draws the bar across frame's top rows and, when openPopup is not -1, that pop-up over what
// lies below it.
void DrawMenu(Surface& frame, const MenuResource& menu, int openPopup);

// Fills rect (right and bottom edges left out) clipped to target.
inline void FillPixels(Surface& target, RECT rect, std::uint32_t pixel) {
  FillPixels(target, kNoClip, rect, pixel);
}
// A one-pixel outline just inside rect.
void OutlinePixels(Surface& target, RECT rect, std::uint32_t pixel);
