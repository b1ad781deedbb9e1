// Window classes, windows, the message queue, painting and input.

#include "platform/window_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/entry_point.h"
#include "platform/menu_bar.h"
#include "platform/window_state.h"

namespace {

// What RegisterClassExA keeps of a class. menuName is stored as the bare pointer, so a text name
// must outlive the class; the class name itself is copied into the key of Layer::classes.
struct WindowClass {
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HBRUSH background = nullptr;
  LPCSTR menuName = nullptr;
};

// The two bits of a key table byte: kDown while the key is held, kToggle flipped by each fresh
// press.
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggle = 0x01;
constexpr LONG kDefaultClientWidth = 800;
constexpr LONG kDefaultClientHeight = 600;
constexpr UINT WS_THICKFRAME_STYLE = 0x00040000;
// Handed to the back end's Wait between two looks at the queue in GetMessageA and WaitMessage.
constexpr int kWaitSliceMs = 100;

struct Layer {
  Backend* backend = nullptr;
  std::map<std::string, WindowClass> classes;
  std::map<SurfaceId, std::unique_ptr<Window>> windows;  // in order of creation
  // Destroyed windows, kept until no window procedure runs (a paint's DC may still point at
  // their pixels).
  std::vector<std::unique_ptr<Window>> destroyed;
  // Holds posted messages alone. WM_QUIT and WM_PAINT never sit here: NextMessage makes them from
  // quitPending and from the windows' invalid areas, which is what places them after everything
  // posted.
  std::deque<MSG> queue;
  bool quitPending = false;
  int quitCode = 0;
  BYTE keys[256] = {};   // as of the last input message taken from the queue
  BYTE input[256] = {};  // as input arrived from the back end
  std::vector<HWND> modalDialogs;
  // Raised by CallProcedure around each call, so it is above 1 when one procedure sends a message
  // to another. FreeDestroyedWindows acts at 0 alone.
  int procedureDepth = 0;
  bool creationAsked = false;
  bool creationSucceeded = false;
};

// Built on first use and never destroyed: static objects may outlive main.
Layer& L() {
  static Layer* const layer = new Layer;
  return *layer;
}

// Never reset, so no handle is ever given out twice in a process.
SurfaceId nextWindowId = 1;

HWND HandleOf(SurfaceId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }
// Undoes HandleOf. A value too large for an id becomes 0, which the counter, starting at 1, has
// not handed out, so such a handle finds no window.
SurfaceId IdOf(HWND window) {
  auto value = reinterpret_cast<std::uintptr_t>(window);
  return value > 0xFFFFFFFFu ? 0 : static_cast<SurfaceId>(value);
}

Window* SurfaceWindow(SurfaceId id) {
  auto it = L().windows.find(id);
  return it == L().windows.end() ? nullptr : it->second.get();
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// May return crossed edges when a and b do not meet, so the result needs an IsEmpty check before
// use: {0,0,50,50} with {60,0,80,50} gives left 60 and right 50.
RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Takes the outer edges of both, so a window has one invalid rectangle however scattered the
// changes: {0,0,10,10} and {40,40,50,50} become {0,0,50,50}.
RECT Union(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

RECT ClientRect(const Window& w) { return {0, 0, w.client.width, w.client.height}; }

// Cuts rect to the client area and drops it when nothing is left, so an area wholly outside causes
// no paint and no erase. Otherwise it grows the pending area; the erase wish stays set until
// BeginPaint takes it.
void Invalidate(Window& w, RECT rect, bool erase) {
  rect = Intersect(rect, ClientRect(w));
  if (IsEmpty(rect)) return;
  w.invalidRect = w.invalid ? Union(w.invalidRect, rect) : rect;
  w.invalid = true;
  w.eraseWanted = w.eraseWanted || erase;
}

bool PaintPending(const Window& w) { return w.visible && w.invalid && !w.destroying; }

bool AnyPaintPending() {
  for (const auto& [id, w] : L().windows)
    if (PaintPending(*w)) return true;
  return false;
}

// Pump presents on this answer and passes it on to the back end. A pending paint counts as work,
// so pixels about to be repainted are not shown first.
bool Idle() { return L().queue.empty() && !L().quitPending && !AnyPaintPending(); }

std::uint32_t BackgroundPixel(const Window& w) {
  std::uint32_t pixel = kWhite;
  if (w.background != nullptr) BrushPixel(w.background, &pixel);
  return pixel;
}

// Resizes the client area to width x height, keeping the pixels that still fit.
void ResizeClient(Window& w, LONG width, LONG height) {
  width = std::max<LONG>(width, 0);
  height = std::max<LONG>(height, 0);
  // Programs get WM_SIZE for real changes alone; a back end may report the same size again without
  // effect.
  if (width == w.client.width && height == w.client.height) return;
  Surface old = std::move(w.client);
  w.client = Surface{};
  w.client.Resize(width, height, BackgroundPixel(w));
  LONG keepWidth = std::min(width, old.width);
  // The row length changes with the width, so each row that fits both sizes is copied from y *
  // old.width to y * width.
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
    // Without a redraw style the kept pixels stay valid and the new strips alone are invalidated.
    // Growing from 200 x 100 to 250 x 100 adds {200,0,250,100}; shrinking adds nothing.
    if (width > old.width) Invalidate(w, {old.width, 0, width, height}, true);
    if (height > old.height) Invalidate(w, {0, old.height, width, height}, true);
  }
  w.needsPresent = true;
  // The last use of w: the WM_SIZE handler runs inside this call and may destroy the window.
  // MoveWindow therefore looks the handle up again afterwards.
  SendMessageA(w.handle, WM_SIZE, 0,
               MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void PresentIdleWindows() {
  if (L().backend == nullptr) return;
  // The due windows are listed by handle first and looked up again one by one, so the map is not
  // being walked while the back end is called.
  std::vector<HWND> due;
  for (const auto& [id, w] : L().windows)
    if (w->needsPresent && w->visible && !w->inPaint && !w->destroying) due.push_back(w->handle);
  for (HWND h : due)
    if (Window* w = FindLayerWindow(h)) PresentLayerWindow(*w);
}

void FreeDestroyedWindows() {
  if (L().procedureDepth == 0) L().destroyed.clear();
}

LRESULT CallProcedure(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  // Copied out so that the call does not depend on w, which the procedure may destroy.
  // DestroyWindow moves such a window to the destroyed list, where it stays while the depth is
  // above 0.
  WNDPROC procedure = w.procedure;
  HWND handle = w.handle;
  if (procedure == nullptr) return 0;
  ++L().procedureDepth;
  LRESULT result = procedure(handle, message, wParam, lParam);
  --L().procedureDepth;
  return result;
}

// The range runs over key presses, releases and characters, so WM_CHAR is input too and is dropped
// for a disabled window.
bool IsKeyMessage(UINT m) { return m >= WM_KEYDOWN && m <= WM_SYSCHAR; }
bool IsMouseMessage(UINT m) {
  return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONUP) || m == WM_NCLBUTTONDOWN ||
         m == WM_NCRBUTTONDOWN;
}
bool IsInputMessage(UINT m) { return IsKeyMessage(m) || IsMouseMessage(m); }

// The toggle bit flips on the change from up to down, not on auto-repeat. From 0x00, a press gives
// 0x81, a repeat leaves 0x81, the release gives 0x01, the next press 0x80 and its release 0x00.
void SetKey(BYTE* table, int key, bool down) {
  BYTE& state = table[key & 0xFF];
  if (down) {
    if ((state & kDown) == 0) state ^= kToggle;
    state |= kDown;
  } else {
    state &= static_cast<BYTE>(~kDown);
  }
}

// The left-hand code of a Shift, Control or Alt key (the right-hand one follows it); 0 for
// other keys.
int LeftHandKey(int key) {
  switch (key) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return 0;
  }
}

// A key of a pair changes its side's state; the pair's own code reads pressed while either
// side is held.
void SetKeyOfPair(BYTE* table, int key, bool rightHand, bool down) {
  int left = LeftHandKey(key);
  if (left == 0) {
    SetKey(table, key, down);
    return;
  }
  // The side is stored first, then the pair's code is worked out from both sides. With both Shift
  // keys held, releasing the right one clears VK_RSHIFT, but VK_SHIFT stays pressed because
  // VK_LSHIFT still is.
  SetKey(table, rightHand ? left + 1 : left, down);
  SetKey(table, key, ((table[left] | table[left + 1]) & kDown) != 0);
}

// The key table follows each input message as it is taken from the queue.
void TakeInput(const MSG& m) {
  // Meaningful for key messages alone, where DeliverKey put the flag; in a mouse message lParam
  // holds a position, and those cases do not use this value.
  bool rightHand = (m.lParam & KEY_RIGHT_HAND) != 0;
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetKeyOfPair(L().keys, static_cast<int>(m.wParam), rightHand, true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetKeyOfPair(L().keys, static_cast<int>(m.wParam), rightHand, false); break;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN: SetKey(L().keys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetKey(L().keys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN: SetKey(L().keys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetKey(L().keys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: SetKey(L().keys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetKey(L().keys, VK_MBUTTON, false); break;
    default: break;
  }
}

// A message no one will handle: its window is gone, or it is input for a disabled window.
bool Undeliverable(const MSG& m) {
  // A message posted to no window is always handed out. For a disabled window input alone is held
  // back: paints, commands and other messages still arrive.
  if (m.hwnd == nullptr) return false;
  Window* w = FindLayerWindow(m.hwnd);
  if (w == nullptr) return true;
  return IsInputMessage(m.message) && !w->enabled;
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window != nullptr && m.hwnd != window) return false;
  // Both bounds 0 mean no range at all; otherwise both ends are included.
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = timeGetTime();
  GetCursorPos(&m.pt);
  return m;
}

// Finds the next message: posted messages in order, then the quit message, then a paint.
bool NextMessage(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  // Walks the queue from the oldest message. Messages that fail the filter stay in place for a
  // later call, while undeliverable ones are erased on the way, even when the caller only peeks.
  Layer& l = L();
  for (auto it = l.queue.begin(); it != l.queue.end();) {
    if (Undeliverable(*it)) {
      // Dropped unseen; a release still counts, so that nothing stays held in the key table.
      UINT m = it->message;
      if (m == WM_KEYUP || m == WM_SYSKEYUP || m == WM_LBUTTONUP || m == WM_RBUTTONUP ||
          m == WM_MBUTTONUP)
        TakeInput(*it);
      it = l.queue.erase(it);
      continue;
    }
    if (!Matches(*it, window, first, last)) {
      ++it;
      continue;
    }
    *out = *it;
    // A mere peek leaves the key table alone, so GetKeyState changes when the message is really
    // taken and matches what the program is handling.
    if (remove) {
      l.queue.erase(it);
      TakeInput(*out);
    }
    return true;
  }
  // Reached when no posted message matches. The range in first and last does not hold the quit
  // message back, but a window filter does; peeked without removal, it stays pending.
  if (l.quitPending && window == nullptr) {
    *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(l.quitCode), 0);
    if (remove) l.quitPending = false;
    return true;
  }
  // Windows are tried in order of creation. Taking a paint does not remove it: it comes back until
  // BeginPaint clears the invalid area.
  for (const auto& [id, w] : l.windows) {
    if (!PaintPending(*w)) continue;
    MSG paint = MakeMessage(w->handle, WM_PAINT, 0, 0);
    if (!Matches(paint, window, first, last)) continue;
    *out = paint;  // stays until the window is validated
    return true;
  }
  return false;
}

void Post(const MSG& m) { L().queue.push_back(m); }

// The window that takes keys: the innermost running dialog, else the window the back end
// names, else the last made visible window.
Window* KeyTarget(SurfaceId reported) {
  Layer& l = L();
  // Starts from the innermost dialog and passes over handles whose window is already gone.
  for (auto it = l.modalDialogs.rbegin(); it != l.modalDialogs.rend(); ++it)
    if (Window* w = FindLayerWindow(*it)) return w;
  if (Window* w = SurfaceWindow(reported); w != nullptr && !w->destroying) return w;
  // Ids grow with each creation, so walking backwards meets the most recently created window
  // first.
  for (auto it = l.windows.rbegin(); it != l.windows.rend(); ++it)
    if (it->second->visible && !it->second->destroying) return it->second.get();
  return nullptr;
}

// Reads the table of input as it arrived, which DeliverMouse updates before calling this. A left
// press therefore carries MK_LBUTTON itself, and its release does not.
WPARAM MouseFlags() {
  const BYTE* in = L().input;
  WPARAM flags = 0;
  if (in[VK_LBUTTON] & kDown) flags |= MK_LBUTTON;
  if (in[VK_RBUTTON] & kDown) flags |= MK_RBUTTON;
  if (in[VK_MBUTTON] & kDown) flags |= MK_MBUTTON;
  if (in[VK_SHIFT] & kDown) flags |= MK_SHIFT;
  if (in[VK_CONTROL] & kDown) flags |= MK_CONTROL;
  return flags;
}

// Each coordinate is cut to 16 bits with its sign kept in two's complement: -5 travels as 0xFFFB,
// and DefWindowProcA gets -5 back by casting the word to int16_t.
LPARAM PointParam(LONG x, LONG y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)),
                    static_cast<WORD>(static_cast<std::int16_t>(y)));
}

void DeliverKey(const BackendEvent& e) {
  Layer& l = L();
  int key = e.key & 0xFF;
  bool down = e.kind == BackendEvent::Kind::keyDown;
  // The flag is kept for Shift, Control and Alt alone; for other keys it is cleared, so their
  // messages never carry KEY_RIGHT_HAND.
  bool rightHand = e.rightHand && LeftHandKey(key) != 0;
  // Must be read before the table changes: a press of a key already down is an auto-repeat, which
  // is marked below with KEY_PREVIOUS_DOWN.
  bool wasDown = (l.input[key] & kDown) != 0;
  SetKeyOfPair(l.input, key, rightHand, down);
  // Read after the update, so pressing Alt already counts as Alt held, while releasing the last
  // Alt does not. The separate VK_MENU test below keeps that release a WM_SYSKEYUP.
  bool alt = (l.input[VK_MENU] & kDown) != 0;
  Window* target = KeyTarget(e.surface);
  if (target == nullptr || !target->enabled) {
    // Discarded; a release still counts, so that no key stays held in the key table.
    if (!down) SetKeyOfPair(l.keys, key, rightHand, false);
    return;
  }
  // Alt, F10 and anything pressed while Alt is held are system keys.
  bool system = key == VK_MENU || key == VK_F10 || alt;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // The low word is the repeat count, 1 for each event. A first press of A gives just 1, a repeat
  // adds KEY_PREVIOUS_DOWN, and the release adds KEY_PREVIOUS_DOWN and KEY_RELEASED.
  LPARAM lParam = 1;
  if (rightHand) lParam |= KEY_RIGHT_HAND;
  if (alt) lParam |= KEY_ALT_DOWN;
  if (wasDown || !down) lParam |= KEY_PREVIOUS_DOWN;
  if (!down) lParam |= KEY_RELEASED;
  Post(MakeMessage(target->handle, message, static_cast<WPARAM>(key), lParam));
}

void DeliverMouse(const BackendEvent& e) {
  Layer& l = L();
  using Kind = BackendEvent::Kind;
  // The arrival table is updated before the target is checked, so that MouseFlags stays right for
  // later events even when this one is discarded.
  if (e.kind != Kind::mouseMove) {
    int key = e.button == MouseButton::left    ? VK_LBUTTON
              : e.button == MouseButton::right ? VK_RBUTTON
                                               : VK_MBUTTON;
    SetKey(l.input, key, e.kind == Kind::buttonDown);
  }
  Window* w = SurfaceWindow(e.surface);
  if (w == nullptr || w->destroying || !w->enabled) {
    // Discarded; a release still counts, so that no button stays held in the key table.
    if (e.kind == Kind::buttonUp) {
      int key = e.button == MouseButton::left    ? VK_LBUTTON
                : e.button == MouseButton::right ? VK_RBUTTON
                                                 : VK_MBUTTON;
      SetKey(l.keys, key, false);
    }
    return;
  }
  // Event positions count from the top of the frame, menu bar included. Client messages subtract
  // the bar: with a bar of 20, a press at y 50 is reported at y 30.
  LONG bar = w->MenuBarHeight();
  bool inBar = e.position.y < bar;
  // While a pop-up is open, a press anywhere in the window belongs to the menu. It is posted in
  // frame coordinates, which MenuPress needs for its hit test, and acted on when the procedure
  // passes it to DefWindowProcA.
  if (e.kind == Kind::buttonDown && w->hasMenu && (inBar || w->openPopup >= 0)) {
    UINT message = e.button == MouseButton::left ? WM_NCLBUTTONDOWN : WM_NCRBUTTONDOWN;
    Post(MakeMessage(w->handle, message, 0, PointParam(e.position.x, e.position.y)));
    return;
  }
  if (inBar || (w->hasMenu && w->openPopup >= 0)) return;
  LPARAM where = PointParam(e.position.x, e.position.y - bar);
  // Stays WM_MOUSEMOVE unless a button changed. A new move replaces a waiting one only when that
  // is the last message in the queue and for the same window, so a move never slips past a press
  // or release.
  UINT message = WM_MOUSEMOVE;
  if (e.kind == Kind::buttonDown || e.kind == Kind::buttonUp) {
    bool press = e.kind == Kind::buttonDown;
    switch (e.button) {
      case MouseButton::left: message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
      case MouseButton::right: message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
      case MouseButton::middle: message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    }
  } else if (!l.queue.empty() && l.queue.back().message == WM_MOUSEMOVE &&
             l.queue.back().hwnd == w->handle) {
    // Moves that wait are merged: only the latest position matters.
    l.queue.back() = MakeMessage(w->handle, WM_MOUSEMOVE, MouseFlags(), where);
    return;
  }
  Post(MakeMessage(w->handle, message, MouseFlags(), where));
}

// Turns back-end events into layer state during Pump. Keys, buttons, moves and close requests are
// queued for later, a resize acts at once and calls the window's procedure, and an expose or quit
// sets a flag.
class LayerSink final : public EventSink {
 public:
  void Deliver(const BackendEvent& e) override {
    using Kind = BackendEvent::Kind;
    switch (e.kind) {
      case Kind::keyDown:
      case Kind::keyUp: DeliverKey(e); break;
      case Kind::mouseMove:
      case Kind::buttonDown:
      case Kind::buttonUp: DeliverMouse(e); break;
      case Kind::close:
        // A disabled window, such as the owner of a running modal dialog may be, ignores the close
        // request.
        if (Window* w = SurfaceWindow(e.surface); w && !w->destroying && w->enabled)
          Post(MakeMessage(w->handle, WM_CLOSE, 0, 0));
        break;
      case Kind::resize:
        // The event gives the height of the whole frame, so the bar is taken off before the client
        // area is resized.
        if (Window* w = SurfaceWindow(e.surface); w && !w->destroying)
          ResizeClient(*w, e.width, e.height - w->MenuBarHeight());
        break;
      case Kind::expose:
        // The pixels are still held in the window, so they are shown again at the next idle moment
        // without a WM_PAINT.
        if (Window* w = SurfaceWindow(e.surface)) w->needsPresent = true;
        break;
      // For this kind of event the key field carries the exit code.
      case Kind::quit: PostQuitMessage(e.key); break;
    }
  }
};

// Presents what changed when the queue is idle, then lets the back end hand over events.
void Pump() {
  Layer& l = L();
  if (l.backend == nullptr) return;
  // Taken once, before any event is delivered, so the back end is told the same state that decided
  // about presenting.
  bool idle = Idle();
  if (idle) PresentIdleWindows();
  LayerSink sink;
  l.backend->Pump(sink, idle);
}

void CloseMenu(Window& w) {
  // Harmless when nothing is open, so callers need not check. A real change asks for a present
  // because the pop-up is drawn in the frame, not in the client pixels.
  if (w.openPopup < 0) return;
  w.openPopup = -1;
  w.needsPresent = true;
}

// A press on the menu bar or while a pop-up is open: opens, switches or closes pop-ups; a press
// on an item closes the pop-up and sends the item's command.
void MenuPress(Window& w, POINT point, bool left) {
  if (!w.hasMenu) return;
  MenuHit hit = HitMenu(w.menu, w.openPopup, point);
  // A button other than the left one closes the pop-up wherever it was pressed, and opens nothing.
  if (!left) {
    CloseMenu(w);
    return;
  }
  switch (hit.kind) {
    case MenuHit::Kind::title:
      // A press on the open pop-up's own title closes it, a press on another switches: with pop-up
      // 1 open, title 1 gives -1 and title 2 gives 2.
      w.openPopup = w.openPopup == hit.popup ? -1 : hit.popup;
      w.needsPresent = true;
      break;
    case MenuHit::Kind::item: {
      WORD id = w.menu.popups[hit.popup].items[hit.item].id;
      CloseMenu(w);
      // Posted, not sent, so the command runs from the message loop after this press is finished.
      // The high word 0 marks a menu command; TranslateAcceleratorA passes 1 there.
      PostMessageA(w.handle, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      break;
    }
    case MenuHit::Kind::none: CloseMenu(w); break;
  }
}

}  // namespace

// With 0 for a window without a menu, the conversions between frame and client coordinates need no
// special case.
LONG Window::MenuBarHeight() const { return hasMenu ? kMenuBarHeight : 0; }

// ---- Layer-internal entry points ----

Window* FindLayerWindow(HWND handle) {
  if (handle == nullptr) return nullptr;
  return SurfaceWindow(IdOf(handle));
}

HWND CreateLayerWindow(WindowDescription wanted) {
  Layer& l = L();
  if (l.backend == nullptr) {
    std::fprintf(stderr, "cannot create the window \"%s\": no window back end is running\n",
                 wanted.title.c_str());
    return nullptr;
  }
  auto w = std::make_unique<Window>();
  w->id = nextWindowId++;
  w->handle = HandleOf(w->id);
  w->procedure = wanted.procedure;
  w->classStyle = wanted.classStyle;
  w->background = wanted.background;
  w->instance = wanted.instance;
  w->owner = wanted.owner;
  w->title = wanted.title;
  w->dialog = std::move(wanted.dialog);
  if (wanted.menu != nullptr) {
    w->hasMenu = true;
    w->menu = *wanted.menu;
  }
  LONG bar = w->MenuBarHeight();
  SurfaceDescription surface;
  surface.title = wanted.title;
  surface.x = wanted.x;
  surface.y = wanted.y;
  surface.width = std::max<LONG>(wanted.width, 1);
  // Leaves at least one client row below the bar, whatever size was asked for.
  surface.height = std::max<LONG>(wanted.height, bar + 1);
  surface.clientTop = bar;
  surface.resizable = wanted.resizable;
  surface.icon = IconPixels(wanted.icon);
  std::string error;
  // Until this succeeds the window is owned by w alone, so a refusal frees it on return and no
  // look-up ever sees it.
  if (!l.backend->CreateSurface(w->id, surface, &error)) {
    std::fprintf(stderr, "cannot create the window \"%s\": %s\n", wanted.title.c_str(),
                 error.c_str());
    return nullptr;
  }
  w->client.Resize(surface.width, surface.height - bar, BackgroundPixel(*w));
  // Makes the first paint cover everything and erase. PaintPending holds it back until the window
  // is shown.
  Invalidate(*w, ClientRect(*w), true);
  HWND handle = w->handle;
  l.windows.emplace(w->id, std::move(w));
  return handle;
}

void PresentLayerWindow(Window& w) {
  Backend* backend = L().backend;
  // Cleared even when nothing is shown below; ShowWindow sets it again when a hidden window
  // appears.
  w.needsPresent = false;
  if (backend == nullptr || !w.visible || w.destroying) return;
  LONG bar = w.MenuBarHeight();
  // Without a menu the client pixels are the whole frame and go out without a copy.
  if (bar == 0) {
    backend->Present(w.id, w.client);
    return;
  }
  w.frame.Resize(w.client.width, w.client.height + bar, kLightGrey);
  // The frame has the client's width, so the pixels copy in one run that starts bar rows down. The
  // menu is drawn afterwards, so that an open pop-up lies on top of them.
  std::copy(w.client.pixels.begin(), w.client.pixels.end(),
            w.frame.pixels.begin() + static_cast<std::ptrdiff_t>(bar) * w.frame.width);
  DrawMenu(w.frame, w.menu, w.openPopup);
  backend->Present(w.id, w.frame);
}

// From here until PopModalDialog the dialog gets the keys, whichever window the back end names;
// see KeyTarget.
void PushModalDialog(HWND dialog) { L().modalDialogs.push_back(dialog); }

void PopModalDialog(HWND dialog) {
  auto& stack = L().modalDialogs;
  // Removes the dialog by value, not from the top, so dialogs may end in another order than they
  // started.
  stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
}

// ---- Back-end control ----

void ResetWindowSystem() {
  Layer& l = L();
  // Surfaces go while the back end that made them is still installed. No procedure is called, so
  // programs get no WM_DESTROY from a reset.
  if (l.backend != nullptr)
    for (const auto& [id, w] : l.windows) l.backend->DestroySurface(id);
  l.windows.clear();
  l.destroyed.clear();
  l.classes.clear();
  l.queue.clear();
  l.quitPending = false;
  l.quitCode = 0;
  std::memset(l.keys, 0, sizeof l.keys);
  std::memset(l.input, 0, sizeof l.input);
  l.modalDialogs.clear();
  l.creationAsked = false;
  l.creationSucceeded = false;
  ResetResources();
}

void InstallBackend(Backend* backend) {
  // Resets first, so that the old back end, not the new one, is told to destroy the surfaces it
  // made.
  ResetWindowSystem();
  L().backend = backend;
}

Backend* InstalledBackend() { return L().backend; }

HWND WindowOfSurface(SurfaceId id) {
  Window* w = SurfaceWindow(id);
  return w != nullptr ? w->handle : nullptr;
}

bool NoWindowCouldBeCreated() { return L().creationAsked && !L().creationSucceeded; }

// ---- Window classes and windows ----

ATOM RegisterClassExA(const WNDCLASSEXA* c) {
  if (c == nullptr || c->lpszClassName == nullptr || c->lpfnWndProc == nullptr) return 0;
  Layer& l = L();
  // A name can be registered once: a second attempt returns 0 and leaves the first class as it
  // was.
  if (l.classes.count(c->lpszClassName) != 0) return 0;
  WindowClass wc;
  wc.style = c->style;
  wc.procedure = c->lpfnWndProc;
  wc.instance = c->hInstance;
  wc.icon = c->hIcon != nullptr ? c->hIcon : c->hIconSm;
  wc.background = c->hbrBackground;
  wc.menuName = c->lpszMenuName;
  l.classes.emplace(c->lpszClassName, wc);
  // Distinguishes success from 0; the first class gets 0xC001. Windows are created by class name,
  // not by this number.
  return static_cast<ATOM>(0xC000 + l.classes.size());
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE instance, void* param) {
  Layer& l = L();
  // Noted before the checks, so that NoWindowCouldBeCreated also sees attempts that fail early.
  l.creationAsked = true;
  if (className == nullptr || l.classes.count(className) == 0) {
    std::fprintf(stderr, "cannot create a window: the window class \"%s\" is not registered\n",
                 className != nullptr ? className : "");
    return nullptr;
  }
  if (l.backend == nullptr) {
    std::fprintf(stderr, "cannot create a window: no window back end is running\n");
    return nullptr;
  }
  const WindowClass& wc = l.classes[className];
  WindowDescription wanted;
  wanted.title = windowName != nullptr ? windowName : "";
  wanted.procedure = wc.procedure;
  wanted.classStyle = wc.style;
  wanted.background = wc.background;
  wanted.instance = instance;
  wanted.icon = wc.icon;
  wanted.menu = wc.menuName != nullptr ? FindMenuResource(wc.instance, wc.menuName) : nullptr;
  wanted.owner = parent;
  wanted.resizable = (style & WS_THICKFRAME_STYLE) != 0;
  RECT screen = l.backend->ScreenArea();
  LONG screenWidth = screen.right - screen.left;
  LONG screenHeight = screen.bottom - screen.top;
  LONG bar = wanted.menu != nullptr ? kMenuBarHeight : 0;
  // The default width brings the default height with it, and the height argument is ignored. On a
  // 1024 x 768 screen without a menu this gives 800 x 600.
  if (width == CW_USEDEFAULT) {
    wanted.width = std::min(kDefaultClientWidth, screenWidth);
    wanted.height = std::min(kDefaultClientHeight + bar, screenHeight);
  } else {
    wanted.width = width;
    wanted.height = height;
  }
  // Centres the frame, ignoring y: 800 x 600 on 1024 x 768 is placed 112 right and 84 down from
  // the screen's corner. A frame larger than the screen starts at that corner.
  if (x == CW_USEDEFAULT) {
    wanted.x = screen.left + std::max<LONG>((screenWidth - wanted.width) / 2, 0);
    wanted.y = screen.top + std::max<LONG>((screenHeight - wanted.height) / 2, 0);
  } else {
    wanted.x = x;
    wanted.y = y;
  }
  HWND handle = CreateLayerWindow(std::move(wanted));
  if (handle == nullptr) return nullptr;
  CREATESTRUCTA create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hwndParent = parent;
  create.lpszName = windowName;
  create.lpszClass = className;
  create.style = static_cast<LONG>(style);
  create.dwExStyle = exStyle;
  if (Window* w = FindLayerWindow(handle)) {
    create.cx = w->client.width;
    create.cy = w->client.height + w->MenuBarHeight();
  }
  // Runs the program's own set-up with the handle already valid. -1 refuses the window; the
  // IsWindow check afterwards covers a procedure that destroyed it and answered something else.
  if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (!IsWindow(handle)) return nullptr;
  l.creationSucceeded = true;
  return handle;
}

BOOL ShowWindow(HWND window, int command) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || w->destroying) return FALSE;
  BOOL wasVisible = w->visible ? TRUE : FALSE;
  bool visible = command != SW_HIDE;
  if (visible != w->visible) {
    w->visible = visible;
    if (L().backend != nullptr) L().backend->ShowSurface(w->id, visible);
    w->needsPresent = visible;
  }
  return wasVisible;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || w->destroying) return FALSE;
  LONG bar = w->MenuBarHeight();
  width = std::max(width, 1);
  height = std::max(height, static_cast<int>(bar) + 1);
  if (L().backend != nullptr) L().backend->MoveSurface(w->id, x, y, width, height);
  ResizeClient(*w, width, height - bar);
  // The WM_SIZE sent by ResizeClient may have destroyed the window, so w is not used again.
  if (repaint)
    if (Window* again = FindLayerWindow(window)) Invalidate(*again, ClientRect(*again), true);
  return TRUE;
}

BOOL IsWindow(HWND window) { return FindLayerWindow(window) != nullptr ? TRUE : FALSE; }

BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr) return FALSE;
  BOOL wasDisabled = w->enabled ? FALSE : TRUE;
  w->enabled = enable != FALSE;
  // The menu press that would close the pop-up is not delivered to a disabled window, so it is
  // closed here.
  if (!w->enabled) CloseMenu(*w);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = FindLayerWindow(window);
  return w != nullptr && w->enabled ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr) return FALSE;
  if (PaintPending(*w)) CallProcedure(*w, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  Layer& l = L();
  Window* w = FindLayerWindow(window);
  if (w == nullptr || w->destroying) return FALSE;
  // Marks the window before its procedure runs, so a nested DestroyWindow on it returns FALSE, and
  // paints, presents and client input stop.
  w->destroying = true;
  // Windows it owns go first, as they cannot outlive it.
  std::vector<HWND> owned;
  for (const auto& [id, other] : l.windows)
    if (other->owner == window && !other->destroying) owned.push_back(other->handle);
  for (HWND h : owned) DestroyWindow(h);
  // The handle still works while WM_DESTROY is handled, so the program can reach its user data one
  // last time.
  if (Window* again = FindLayerWindow(window)) CallProcedure(*again, WM_DESTROY, 0, 0);
  auto it = l.windows.find(IdOf(window));
  if (it == l.windows.end()) return TRUE;
  if (l.backend != nullptr) l.backend->DestroySurface(it->first);
  // Kept alive because this may run inside the window's own procedure; GetMessageA, PeekMessageA
  // and WaitMessage free it once the depth is 0.
  l.destroyed.push_back(std::move(it->second));
  l.windows.erase(it);
  return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_ERASEBKGND: {
      // Without a brush nothing is erased, and the 0 makes BeginPaint set fErase for the program.
      if (w->background == nullptr) return 0;
      RECT all = ClientRect(*w);
      FillRect(reinterpret_cast<HDC>(wParam), &all, w->background);
      return 1;
    }
    // The empty paint is needed: BeginPaint clears the invalid area, and without that NextMessage
    // would offer the same WM_PAINT again and again.
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN: {
      POINT point{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                  static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
      MenuPress(*w, point, message == WM_NCLBUTTONDOWN);
      return 0;
    }
    default: return 0;
  }
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || index != GWLP_USERDATA) return 0;
  return w->userData;
}

// Stores one value per window, under GWLP_USERDATA. The result 0 is ambiguous: a failed call or a
// previous value of 0.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || index != GWLP_USERDATA) return 0;
  const LONG_PTR previous = w->userData;
  w->userData = value;
  return previous;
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
  paint->hdc = CreateSurfaceDC(&w->client);
  // The area is saved for the program before it is cleared. Clearing comes ahead of the erase
  // message, so whatever is invalidated during the paint leads to a new one.
  paint->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  bool erase = w->eraseWanted;
  w->invalid = false;
  w->eraseWanted = false;
  w->inPaint = true;
  if (erase) {
    LRESULT erased =
        CallProcedure(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
    paint->fErase = erased == 0 ? TRUE : FALSE;
  }
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  // Released before the window is looked up, so the device context does not leak when the window
  // died during its paint.
  if (paint->hdc != nullptr) DeleteDC(paint->hdc);
  Window* w = FindLayerWindow(window);
  if (w == nullptr) return FALSE;
  w->inPaint = false;
  PresentLayerWindow(*w);
  return TRUE;
}

// ---- Messages ----

BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
  if (message == nullptr) return FALSE;
  FreeDestroyedWindows();
  for (;;) {
    Pump();
    if (NextMessage(message, window, first, last, true))
      return message->message == WM_QUIT ? FALSE : TRUE;
    // Comes before the wait, so that finished drawing is on the screen while the program sleeps,
    // even when messages outside the filter are still queued.
    PresentIdleWindows();
    Backend* backend = L().backend;
    // Without a back end no event can arrive and this loop would never end, so it stops the
    // program with a message instead.
    if (backend == nullptr) {
      std::fprintf(stderr, "GetMessageA: no message can ever come: no window back end runs\n");
      std::abort();
    }
    backend->Wait(kWaitSliceMs);
  }
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT options) {
  if (message == nullptr) return FALSE;
  FreeDestroyedWindows();
  Pump();
  if (NextMessage(message, window, first, last, (options & PM_REMOVE) != 0)) return TRUE;
  PresentIdleWindows();
  return FALSE;
}

BOOL WaitMessage() {
  FreeDestroyedWindows();
  for (;;) {
    Pump();
    MSG message;
    // Peeks without a filter and without removal, so the message is still there for the
    // GetMessageA or PeekMessageA that follows.
    if (NextMessage(&message, nullptr, 0, 0, false)) return TRUE;
    PresentIdleWindows();
    Backend* backend = L().backend;
    if (backend == nullptr) {
      std::fprintf(stderr, "WaitMessage: no message can ever come: no window back end runs\n");
      std::abort();
    }
    backend->Wait(kWaitSliceMs);
  }
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  UINT m = message->message;
  if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
  // The other key messages count as translated but produce no character.
  if (m != WM_KEYDOWN) return TRUE;
  int key = static_cast<int>(message->wParam);
  int character = 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  // Letter key codes equal the upper-case characters: key 66 gives 'B' with Shift and 98, 'b',
  // without. Digits and space give themselves, with or without Shift.
  if (key >= 'A' && key <= 'Z') character = shift ? key : key - 'A' + 'a';
  else if ((key >= '0' && key <= '9') || key == VK_SPACE) character = key;
  if (character != 0) {
    MSG c = *message;
    c.message = WM_CHAR;
    c.wParam = static_cast<WPARAM>(character);
    // Goes to the front so that the character is read before anything already waiting, such as the
    // release of the same key.
    L().queue.push_front(c);
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  Window* w = FindLayerWindow(message->hwnd);
  if (w == nullptr) return 0;
  return CallProcedure(*w, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr) return 0;
  return CallProcedure(*w, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is accepted; the message loop gets such a message, but DispatchMessageA finds no
  // procedure for it.
  if (window != nullptr && FindLayerWindow(window) == nullptr) return FALSE;
  Post(MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  // Sets a flag rather than queueing, so messages already posted are still handled first. A second
  // call before the quit is taken replaces the exit code.
  L().quitPending = true;
  L().quitCode = exitCode;
}

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 0xFF) return 0;
  BYTE state = L().keys[virtualKey];
  // A pressed key's byte 0x80 reads sign-extended, as 0xFF80: negative, 0x80 in the low byte.
  int value = ((state & kDown) != 0 ? 0xFF80 : 0) | (state & kToggle);
  return static_cast<SHORT>(static_cast<std::uint16_t>(value));
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  Backend* backend = L().backend;
  if (backend == nullptr) {
    *point = POINT{0, 0};
    return FALSE;
  }
  *point = backend->CursorPosition();
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || point == nullptr || L().backend == nullptr) return FALSE;
  POINT origin = L().backend->ClientOrigin(w->id);
  // Moves the point by the screen position of the client area's corner: with the corner at 300,
  // 200, the screen point 310, 250 becomes 10, 50. ClientToScreen adds the same corner back.
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || point == nullptr || L().backend == nullptr) return FALSE;
  POINT origin = L().backend->ClientOrigin(w->id);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

HINSTANCE ProgramInstance() {
  // Any fixed token serves: resources are registered under and looked up by it.
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));
}
