// The menu bar's geometry, what a press hits, and its drawing.

#include "platform/menu_bar.h"

#include <algorithm>

#include "layer_painting.h"
#include "platform/system_font.h"

namespace {

constexpr LONG kTitlePadding = 8;   // each side of a title's text
constexpr LONG kItemPadding = 12;   // each side of an item's text
constexpr LONG kMinPopupWidth = 120;

}  // namespace

// Titles sit side by side, so the left edge is the sum of the widths before it: texts 30 and 40
// wide give 0 to 46 and 46 to 102. The index must be valid, as it is not checked here.
RECT MenuTitleRect(const MenuResource& menu, int index) {
  LONG x = 0;
  for (int i = 0; i < index; ++i) x += TextWidth(menu.popups[i].text) + 2 * kTitlePadding;
  LONG width = TextWidth(menu.popups[index].text) + 2 * kTitlePadding;
  return {x, 0, x + width, kMenuBarHeight};
}

RECT MenuPopupRect(const MenuResource& menu, int index) {
  const PopupMenuResource& popup = menu.popups[index];
  LONG width = kMinPopupWidth;
  for (const MenuItemResource& item : popup.items)
    width = std::max(width, TextWidth(item.text) + 2 * kItemPadding);
  LONG left = MenuTitleRect(menu, index).left;
  // The 2 extra pixels hold the outline's top and bottom rows.
  LONG height = static_cast<LONG>(popup.items.size()) * kMenuRowHeight + 2;
  return {left, kMenuBarHeight, left + width, kMenuBarHeight + height};
}

MenuHit HitMenu(const MenuResource& menu, int openPopup, POINT point) {
  MenuHit hit;
  // The open pop-up is tested before the titles; -1 or an index past the end counts as none open.
  if (openPopup >= 0 && openPopup < static_cast<int>(menu.popups.size())) {
    RECT box = MenuPopupRect(menu, openPopup);
    if (Inside(box, point)) {
      LONG row = (point.y - box.top - 1) / kMenuRowHeight;
      // The top outline row needs its own test: there the division is -1 / kMenuRowHeight, which
      // truncates to 0 and would pick the first item. The bottom outline gives a row equal to the
      // item count and is refused.
      if (point.y > box.top && row < static_cast<LONG>(menu.popups[openPopup].items.size())) {
        hit.kind = MenuHit::Kind::item;
        hit.popup = openPopup;
        hit.item = static_cast<int>(row);
      }
      return hit;
    }
  }
  for (int i = 0; i < static_cast<int>(menu.popups.size()); ++i) {
    if (Inside(MenuTitleRect(menu, i), point)) {
      hit.kind = MenuHit::Kind::title;
      hit.popup = i;
      return hit;
    }
  }
  return hit;
}

void DrawMenu(Surface& frame, const MenuResource& menu, int openPopup) {
  frame.Fill({0, 0, frame.width, kMenuBarHeight - 1}, kLightGrey);
  // The bar's last pixel row is a separator, so the title fills below stop one row short of it.
  frame.Fill({0, kMenuBarHeight - 1, frame.width, kMenuBarHeight}, kBlack);
  for (int i = 0; i < static_cast<int>(menu.popups.size()); ++i) {
    RECT title = MenuTitleRect(menu, i);
    bool open = i == openPopup;
    std::uint32_t ground = open ? kBlack : kLightGrey;
    frame.Fill({title.left, 0, title.right, kMenuBarHeight - 1}, ground);
    DrawTextRun(frame, title.left + kTitlePadding, TextTop(0, kMenuBarHeight - 1),
                menu.popups[i].text, open ? kWhite : kBlack, &ground);
  }
  // The pop-up is drawn last so that it covers what the frame already holds beneath it.
  if (openPopup < 0 || openPopup >= static_cast<int>(menu.popups.size())) return;
  RECT box = MenuPopupRect(menu, openPopup);
  frame.Fill(box, kWhite);
  OutlinePixels(frame, box, kBlack);
  // Starts below the outline, matching the 1 that HitMenu subtracts, so a drawn row and its hit
  // area coincide.
  LONG y = box.top + 1;
  for (const MenuItemResource& item : menu.popups[openPopup].items) {
    DrawTextRun(frame, box.left + kItemPadding, TextTop(y, kMenuRowHeight), item.text, kBlack,
                &kWhite);
    y += kMenuRowHeight;
  }
}
