#pragma once
// Where the class menu lies: a bar above a window's client area, with one pop-up open at a time.
// Positions are frame coordinates: the bar's top-left is 0, 0 and the client area starts right
// below the bar.

#include "platform/resources.h"
#include "platform/types.h"

inline constexpr LONG kMenuBarHeight = 24;
inline constexpr LONG kMenuRowHeight = 22;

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
