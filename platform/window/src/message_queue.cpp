// The message queue and its order: what is taken, peeked, waited for, posted and dispatched.

#include "message_queue.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "input_translation.h"
#include "menu_press.h"
#include "mouse_buttons.h"
#include "platform/clock.h"
#include "window_layer.h"
#include "window_painting.h"

namespace {

constexpr int kWaitSliceMs = 100;

bool IsKeyMessage(UINT m) { return m >= WM_KEYDOWN && m <= WM_SYSCHAR; }
bool IsMouseMessage(UINT m) {
  if (m >= WM_MOUSEMOVE && m <= WM_MBUTTONUP) return true;
  for (const ButtonCodes& codes : kButtonCodes)
    if (m == codes.nonClientPress) return true;
  return false;
}

// A message no one will handle: input no window receives, its window is gone, or it is input
// for a disabled window.
bool Undeliverable(const QueuedMessage& q) {
  if (q.unseen) return true;
  const MSG& m = q.message;
  if (m.hwnd == nullptr) return false;
  Window* w = FindLayerWindow(m.hwnd);
  if (w == nullptr) return true;
  return IsInputMessage(m.message) && !w->enabled;
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window != nullptr && m.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Finds the next message: posted messages in order, then the quit message, then a paint. An
// open menu takes its input on the way; menuTook tells whether it did.
bool NextMessage(MSG* out, HWND window, UINT first, UINT last, bool remove,
                 bool* menuTook = nullptr) {
  Layer& l = TheLayer();
  for (auto it = l.queue.begin(); it != l.queue.end();) {
    if (MenuTakes(*it)) {
      l.keys.Take(it->message);
      it = l.queue.erase(it);
      if (menuTook != nullptr) *menuTook = true;
      continue;
    }
    if (Undeliverable(*it)) {
      // Dropped unseen; a release still counts, so that nothing stays held in the key table.
      if (IsReleaseMessage(it->message.message)) l.keys.Take(it->message);
      it = l.queue.erase(it);
      continue;
    }
    if (!Matches(it->message, window, first, last)) {
      ++it;
      continue;
    }
    *out = it->message;
    if (remove) {
      if (it->text) l.takenText = it->text;
      l.queue.erase(it);
      l.keys.Take(*out);
    }
    return true;
  }
  if (l.quitPending && window == nullptr) {
    *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(l.quitCode), 0);
    if (remove) l.quitPending = false;
    return true;
  }
  for (const auto& [id, w] : l.windows) {
    if (!PaintPending(*w)) continue;
    MSG paint = MakeMessage(w->handle, WM_PAINT, 0, 0);
    if (!Matches(paint, window, first, last)) continue;
    *out = paint;  // stays until the window is validated
    return true;
  }
  return false;
}

// Pumps the back end until the next message is there, waiting for the back end between tries;
// takes the message when remove. Without remove it also ends when an open menu has taken input
// (the key table may have moved). Without a back end no message can ever come: that is a
// programming error, reported as caller's, and the program stops.
void WaitForMessage(const char* caller, MSG* out, HWND window, UINT first, UINT last, bool remove) {
  FreeDestroyedWindows();
  for (;;) {
    PumpBackend();
    bool menuTook = false;
    if (NextMessage(out, window, first, last, remove, &menuTook)) return;
    if (menuTook && !remove) return;
    PresentIdleWindows();
    Backend* backend = TheLayer().backend;
    if (backend == nullptr) {
      std::fprintf(stderr, "%s: no message can ever come: no window back end runs\n", caller);
      std::abort();
    }
    backend->Wait(kWaitSliceMs);
  }
}

}  // namespace

bool IsInputMessage(UINT m) { return IsKeyMessage(m) || IsMouseMessage(m); }

LPARAM PointParam(LONG x, LONG y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)),
                    static_cast<WORD>(static_cast<std::int16_t>(y)));
}

POINT PointFromParam(LPARAM lParam) {
  return {static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
          static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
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

void Post(const MSG& m) { TheLayer().queue.push_back({m, false}); }

void PostText(MSG m, std::string text) {
  auto kept = std::make_shared<const std::string>(std::move(text));
  m.lParam = reinterpret_cast<LPARAM>(kept->c_str());
  TheLayer().queue.push_back({m, false, std::move(kept)});
}

void PostUnseen(const MSG& m) { TheLayer().queue.push_back({m, true}); }

bool QueueIdle() {
  const Layer& l = TheLayer();
  return l.queue.empty() && !l.quitPending && !AnyPaintPending();
}

BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
  if (message == nullptr) return FALSE;
  WaitForMessage("GetMessageA", message, window, first, last, true);
  return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT options) {
  if (message == nullptr) return FALSE;
  FreeDestroyedWindows();
  PumpBackend();
  if (NextMessage(message, window, first, last, (options & PM_REMOVE) != 0)) return TRUE;
  PresentIdleWindows();
  return FALSE;
}

BOOL WaitMessage() {
  MSG message;
  WaitForMessage("WaitMessage", &message, nullptr, 0, 0, false);
  return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  UINT m = message->message;
  if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
  if (m != WM_KEYDOWN) return TRUE;
  int key = static_cast<int>(message->wParam);
  int character = 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  if (key >= 'A' && key <= 'Z') character = shift ? key : key - 'A' + 'a';
  else if ((key >= '0' && key <= '9') || key == VK_SPACE) character = key;
  if (character != 0) {
    MSG c = *message;
    c.message = WM_CHAR;
    c.wParam = static_cast<WPARAM>(character);
    TheLayer().queue.push_front({c, false});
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
  if (window != nullptr && FindLayerWindow(window) == nullptr) return FALSE;
  Post(MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Layer& l = TheLayer();
  l.quitPending = true;
  l.quitCode = exitCode;
}
