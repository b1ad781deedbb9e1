// Invalid areas, paints (BeginPaint, EndPaint, UpdateWindow) and presenting: a window's pixels
// reach the screen after EndPaint or when the queue is idle, never between erase and paint.

#include "window_painting.h"

#include <algorithm>

#include "layer_painting.h"
#include "platform/device_context.h"
#include "window_layer.h"

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not meet give crossed edges, which IsEmpty detects: {0,0,10,10} with
// {20,0,30,10} gives left 20 and right 10.
RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The bounding box, which may cover pixels in neither input: {0,0,10,10} and {90,90,100,100} give
// {0,0,100,100}.
RECT Union(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

RECT ClientRect(const Window& w) { return {0, 0, w.client.width, w.client.height}; }

void Invalidate(Window& w, RECT rect, bool erase) {
  rect = Intersect(rect, ClientRect(w));
  if (IsEmpty(rect)) return;
  w.invalidRect = w.invalid ? Union(w.invalidRect, rect) : rect;
  w.invalid = true;
  // One request to erase is enough: it sticks until BeginPaint, even when later calls pass false.
  w.eraseWanted = w.eraseWanted || erase;
}

bool PaintPending(const Window& w) { return w.visible && w.invalid && !w.destroying; }

bool AnyPaintPending() {
  for (const auto& [id, w] : TheLayer().windows)
    if (PaintPending(*w)) return true;
  return false;
}

std::uint32_t BackgroundPixel(const Window& w) {
  std::uint32_t pixel = kWhite;
  if (w.background != nullptr) BrushPixel(w.background, &pixel);
  return pixel;
}

void ResizeClient(Window& w, LONG width, LONG height) {
  width = std::max<LONG>(width, 0);
  height = std::max<LONG>(height, 0);
  // An unchanged size ends here, so no WM_SIZE is sent and nothing is invalidated.
  if (width == w.client.width && height == w.client.height) return;
  Surface old = std::move(w.client);
  w.client = Surface{};
  w.client.Resize(width, height, BackgroundPixel(w));
  LONG keepWidth = std::min(width, old.width);
  // Rows are copied one at a time because the two surfaces differ in row length: row 2 starts at 2
  // * old.width in one and 2 * width in the other.
  for (LONG y = 0; y < std::min(height, old.height); ++y)
    std::copy_n(old.pixels.begin() + static_cast<std::ptrdiff_t>(y) * old.width, keepWidth,
                w.client.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  bool wider = width != old.width;
  bool taller = height != old.height;
  bool redrawAll = (wider && (w.classStyle & CS_HREDRAW) != 0) ||
                   (taller && (w.classStyle & CS_VREDRAW) != 0);
  if (redrawAll) {
    Invalidate(w, ClientRect(w), true);
  } else {
    // Only the grown strips need paint, and shrinking adds none. From 100 x 50 to 120 x 60 they
    // are {100,0,120,60} and {0,50,120,60}, whose union in Invalidate is already the whole client
    // area.
    if (width > old.width) Invalidate(w, {old.width, 0, width, height}, true);
    if (height > old.height) Invalidate(w, {0, old.height, width, height}, true);
  }
  w.needsPresent = true;
  // Sent last, when the new size and invalid area are in place. The handler may destroy the
  // window, so callers must look the handle up again before using it.
  SendMessageA(w.handle, WM_SIZE, 0,
               MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void PresentLayerWindow(Window& w) {
  Backend* backend = TheLayer().backend;
  w.needsPresent = false;
  if (backend == nullptr || !w.visible || w.destroying) return;
  // Only what changed since the last present is handed on: the client's damage, and the whole
  // frame when the bar or its pop-up changed or the frame took a new size.
  std::vector<RECT> damage;
  w.client.TakePresentedDamage(damage);
  LONG bar = w.MenuBarHeight();
  if (bar == 0) {
    backend->Present(w.id, w.client, damage);
    return;
  }
  // The composed frame is reused while its size and pop-up stay the same. framePopup starts at -2,
  // which no openPopup value equals, so the first present composes everything.
  const bool again = w.frame.width != w.client.width || w.frame.height != w.client.height + bar ||
                     w.framePopup != w.openPopup;
  if (again) {
    w.frame.Resize(w.client.width, w.client.height + bar, kLightGrey);
    // One straight copy works because the frame is exactly as wide as the client area; it starts
    // below the bar's rows.
    std::copy(w.client.pixels.begin(), w.client.pixels.end(),
              w.frame.pixels.begin() + static_cast<std::ptrdiff_t>(bar) * w.frame.width);
    damage.assign(1, RECT{0, 0, w.frame.width, w.frame.height});
  } else {
    for (RECT& r : damage) {
      for (LONG y = r.top; y < r.bottom; ++y) {
        const auto from = w.client.pixels.begin() + static_cast<std::ptrdiff_t>(y) * w.client.width;
        std::copy(from + r.left, from + r.right,
                  w.frame.pixels.begin() + static_cast<std::ptrdiff_t>(y + bar) * w.frame.width +
                      r.left);
      }
      // From client to frame coordinates: with a bar of 20, {10,5,20,8} becomes {10,25,20,28}.
      r.top += bar;
      r.bottom += bar;
    }
  }
  // The bar, and an open pop-up over what was just copied below it.
  if (again || w.openPopup >= 0) DrawMenu(w.frame, w.menu, w.openPopup);
  w.framePopup = w.openPopup;
  backend->Present(w.id, w.frame, damage);
}

void PresentIdleWindows() {
  Layer& l = TheLayer();
  if (l.backend == nullptr) return;
  std::vector<HWND> due;
  for (const auto& [id, w] : l.windows)
    if (w->needsPresent && w->visible && !w->inPaint && !w->destroying) due.push_back(w->handle);
  // Each handle is looked up again, so a window that went away since the list was made is skipped.
  for (HWND h : due)
    if (Window* w = FindLayerWindow(h)) PresentLayerWindow(*w);
}

BOOL UpdateWindow(HWND window) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr) return FALSE;
  // Calls the procedure directly, past the queue, and does nothing for a hidden or fully valid
  // window.
  if (PaintPending(*w)) CallProcedure(*w, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = ClientRect(*w);
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || w->destroying) return FALSE;
  Invalidate(*w, rect != nullptr ? *rect : ClientRect(*w), erase != FALSE);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  Window* w = FindLayerWindow(window);
  if (w == nullptr) return nullptr;
  auto& open = TheLayer().openPaints;
  open.reserve(open.size() + 1);  // so that recording the device context cannot fail
  paint->hdc = CreateSurfaceDC(&w->client);
  open.push_back(paint->hdc);
  paint->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  bool erase = w->eraseWanted;
  // Cleared before the erase message and the program's drawing, so that an area invalidated while
  // painting survives and brings another paint.
  w->invalid = false;
  w->eraseWanted = false;
  w->inPaint = true;
  if (erase) {
    LRESULT erased =
        CallProcedure(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
    // An answer of 0 means the procedure did not erase; fErase then tells the program to do it.
    paint->fErase = erased == 0 ? TRUE : FALSE;
  }
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  if (paint->hdc != nullptr) {
    // The device context is released even when the window died during its own paint.
    auto& open = TheLayer().openPaints;
    open.erase(std::remove(open.begin(), open.end(), paint->hdc), open.end());
    DeleteDC(paint->hdc);
  }
  Window* w = FindLayerWindow(window);
  if (w == nullptr) return FALSE;
  w->inPaint = false;
  PresentLayerWindow(*w);
  return TRUE;
}
