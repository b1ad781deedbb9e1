/*
 * Turns a press into a change of openPopup, setting needsPresent so the new state gets shown, or
 * into a posted command that runs later from the message loop.
 */
#include "menu_press.h"

#include "platform/menu_bar.h"

void CloseMenu(Window& w) {
  if (w.openPopup < 0) return;
  w.openPopup = -1;
  w.needsPresent = true;
}

void MenuPress(Window& w, POINT point, bool left) {
  if (!w.hasMenu) return;
  MenuHit hit = HitMenu(w.menu, w.openPopup, point);
  if (!left) {
    CloseMenu(w);
    return;
  }
  switch (hit.kind) {
    case MenuHit::Kind::title:
      // Pressing the title of the open pop-up closes it; another title switches straight to its
      // own.
      w.openPopup = w.openPopup == hit.popup ? -1 : hit.popup;
      w.needsPresent = true;
      break;
    case MenuHit::Kind::item: {
      WORD id = w.menu.popups[hit.popup].items[hit.item].id;
      CloseMenu(w);
      PostMessageA(w.handle, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      break;
    }
    case MenuHit::Kind::none: CloseMenu(w); break;
  }
}
