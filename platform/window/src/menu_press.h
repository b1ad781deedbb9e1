#pragma once
// Presses on a window's menu bar: opening, switching and closing pop-ups, picking items.

#include "window_state.h"

void CloseMenu(Window& window);
// A press at point (frame coordinates) on the menu bar or while a pop-up is open. A left press
// opens, switches or closes pop-ups, and on an item closes the pop-up and posts the item's
// WM_COMMAND; any other press closes the pop-up.
void MenuPress(Window& window, POINT point, bool left);
