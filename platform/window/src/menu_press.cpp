/*
 * Keeps a window's pop-up state and decides which queued input belongs to the menu. MenuTakes sees
 * messages as the queue is scanned and claims, rewrites or leaves each one, while MenuPress acts
 * on a press given in frame coordinates. They share the window's openPopup, -1 when closed; the
 * layer's menuButtons remembers presses whose releases must not reach a window.
 */
#include "menu_press.h"

#include "mouse_buttons.h"
#include "platform/menu_bar.h"
#include "window_layer.h"

namespace {

const ButtonCodes* ButtonOf(UINT message, UINT ButtonCodes::*kind) {
  for (const ButtonCodes& codes : kButtonCodes)
    if (message == codes.*kind) return &codes;
  return nullptr;
}

// The bit is the entry's index, so codes must refer into kButtonCodes itself, not a copy; index 2
// gives 4.
unsigned ButtonBit(const ButtonCodes& codes) { return 1u << (&codes - kButtonCodes); }

bool IsKeyMessage(UINT m) { return m >= WM_KEYDOWN && m <= WM_SYSCHAR; }

}  // namespace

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
      // With pop-up 1 open, title 1 gives -1 and title 2 gives 2.
      w.openPopup = w.openPopup == hit.popup ? -1 : hit.popup;
      w.needsPresent = true;
      break;
    case MenuHit::Kind::item: {
      WORD id = w.menu.popups[hit.popup].items[hit.item].id;
      CloseMenu(w);
      // Posted, not sent, so the command runs on a later turn of the queue.
      PostMessageA(w.handle, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      break;
    }
    case MenuHit::Kind::none: CloseMenu(w); break;
  }
}

bool MenuTakes(QueuedMessage& q) {
  MSG& m = q.message;
  Layer& l = TheLayer();
  if (const ButtonCodes* codes = ButtonOf(m.message, &ButtonCodes::release)) {
    // Unseen releases (over the bar, or of a disabled window) end the menu's press too.
    const bool menus = (l.menuButtons & ButtonBit(*codes)) != 0;
    l.menuButtons &= ~ButtonBit(*codes);
    if (menus && !q.unseen) return true;
  }
  if (q.unseen) return false;
  if (const ButtonCodes* codes = ButtonOf(m.message, &ButtonCodes::nonClientPress)) {
    l.menuButtons |= ButtonBit(*codes);
    return false;
  }
  Window* w = FindLayerWindow(m.hwnd);
  if (w == nullptr || !w->hasMenu || w->openPopup < 0) return false;
  if (IsKeyMessage(m.message)) {
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) CloseMenu(*w);
    return true;
  }
  if (const ButtonCodes* codes = ButtonOf(m.message, &ButtonCodes::press)) {
    const POINT client = PointFromParam(m.lParam);
    m.message = codes->nonClientPress;
    m.wParam = 0;
    // Under a bar 24 high, client y 10 becomes frame y 34.
    m.lParam = PointParam(client.x, client.y + w->MenuBarHeight());
    l.menuButtons |= ButtonBit(*codes);
    return false;
  }
  return m.message == WM_MOUSEMOVE || ButtonOf(m.message, &ButtonCodes::release) != nullptr;
}
