#pragma once
// Invalid areas, paints and presenting a window's pixels.

#include <cstdint>

#include "window_state.h"

RECT ClientRect(const Window& window);
// Adds rect, cut to the client area, to the window's invalid area.
void Invalidate(Window& window, RECT rect, bool erase);
// A visible live window with an invalid area: it gets a paint message when nothing else waits.
bool PaintPending(const Window& window);
bool AnyPaintPending();
// The pixel of the class brush (white without one).
std::uint32_t BackgroundPixel(const Window& window);
// Resizes the client area to width x height, keeping the pixels that still fit, invalidating
// what the class style asks to redraw, and sends WM_SIZE.
void ResizeClient(Window& window, LONG width, LONG height);
// Presents the window's frame now (when it is visible and a back end runs).
void PresentLayerWindow(Window& window);
// Presents every visible window whose frame changed and that is not being painted.
void PresentIdleWindows();
