#pragma once
// Presses on a window's menu bar: opening, switching and closing pop-ups, picking items; and the
// input an open pop-up takes.

#include "message_queue.h"
#include "window_state.h"

void CloseMenu(Window& window);
// A press at point (frame coordinates) on the menu bar or while a pop-up is open. A left press
// opens, switches or closes pop-ups, and on an item closes the pop-up and posts the item's
// WM_COMMAND; any other press closes the pop-up.
void MenuPress(Window& window, POINT point, bool left);

// An open pop-up takes its window's input on the input's turn in the queue, as the desktop's
// menus do until they close: every key message (Escape closes the pop-up, any other key does
// nothing), and every button press, which becomes a press on the menu at its frame point
// (message rewritten) so that it opens, switches or picks, or closes the pop-up when it falls
// outside. The releases of presses the menu took, and moves over the client area while the
// pop-up is open, reach no window either. True when the message is the menu's: the caller
// drops it, letting it move the key table. A press rewritten for the menu stays in the queue.
bool MenuTakes(QueuedMessage& message);
