// Back-end events into messages. Input that no window receives is discarded, not deferred; its
// releases still reach the key table on their turn in the queue, so nothing stays held.

#include "input_translation.h"

#include "mouse_buttons.h"
#include "window_layer.h"
#include "window_painting.h"

namespace {

// The window that takes keys: the innermost running dialog, else the window the back end
// names, else the last made visible window.
Window* KeyTarget(SurfaceId reported) {
  Layer& l = TheLayer();
  for (auto it = l.modalDialogs.rbegin(); it != l.modalDialogs.rend(); ++it)
    if (Window* w = FindLayerWindow(*it)) return w;
  if (Window* w = SurfaceWindow(reported); w != nullptr && !w->destroying) return w;
  for (auto it = l.windows.rbegin(); it != l.windows.rend(); ++it)
    if (it->second->visible && !it->second->destroying) return it->second.get();
  return nullptr;
}

WPARAM MouseFlags() {
  const KeyTable& in = TheLayer().input;
  WPARAM flags = 0;
  if (in.Down(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (in.Down(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (in.Down(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (in.Down(VK_SHIFT)) flags |= MK_SHIFT;
  if (in.Down(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

void DeliverKey(const BackendEvent& e) {
  Layer& l = TheLayer();
  int key = e.key & 0xFF;
  bool down = e.kind == BackendEvent::Kind::keyDown;
  bool rightHand = e.rightHand && LeftHandKey(key) != 0;
  bool wasDown = l.input.Down(key);
  l.input.SetOfPair(key, rightHand, down);
  bool alt = l.input.Down(VK_MENU);
  Window* target = KeyTarget(e.surface);
  // Alt, F10 and anything pressed while Alt is held are system keys.
  bool system = key == VK_MENU || key == VK_F10 || alt;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lParam = 1;
  if (rightHand) lParam |= KEY_RIGHT_HAND;
  if (alt) lParam |= KEY_ALT_DOWN;
  if (wasDown || !down) lParam |= KEY_PREVIOUS_DOWN;
  if (!down) lParam |= KEY_RELEASED;
  if (target == nullptr || !target->enabled) {
    if (!down) PostUnseen(MakeMessage(nullptr, message, static_cast<WPARAM>(key), lParam));
    return;
  }
  Post(MakeMessage(target->handle, message, static_cast<WPARAM>(key), lParam));
}

void DeliverMouse(const BackendEvent& e) {
  Layer& l = TheLayer();
  using Kind = BackendEvent::Kind;
  const bool move = e.kind == Kind::mouseMove;
  const bool press = e.kind == Kind::buttonDown;
  const ButtonCodes& codes = CodesOf(e.button);
  if (!move) l.input.Set(codes.key, press);
  Window* w = SurfaceWindow(e.surface);
  if (w == nullptr || w->destroying || !w->enabled) {
    if (e.kind == Kind::buttonUp) PostUnseen(MakeMessage(nullptr, codes.release, 0, 0));
    return;
  }
  // The client area's input goes to the window; an open pop-up takes it on its turn in the
  // queue (MenuTakes).
  LONG bar = w->MenuBarHeight();
  bool inBar = e.position.y < bar;
  if (press && inBar) {
    Post(MakeMessage(w->handle, codes.nonClientPress, 0, PointParam(e.position.x, e.position.y)));
    return;
  }
  if (inBar) {
    // Over the menu bar a release reaches no window.
    if (e.kind == Kind::buttonUp) PostUnseen(MakeMessage(nullptr, codes.release, 0, 0));
    return;
  }
  LPARAM where = PointParam(e.position.x, e.position.y - bar);
  if (!move) {
    Post(MakeMessage(w->handle, press ? codes.press : codes.release, MouseFlags(), where));
    return;
  }
  if (!l.queue.empty() && !l.queue.back().unseen &&
      l.queue.back().message.message == WM_MOUSEMOVE && l.queue.back().message.hwnd == w->handle) {
    // Moves that wait are merged: only the latest position matters.
    l.queue.back().message = MakeMessage(w->handle, WM_MOUSEMOVE, MouseFlags(), where);
    return;
  }
  Post(MakeMessage(w->handle, WM_MOUSEMOVE, MouseFlags(), where));
}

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
        if (Window* w = SurfaceWindow(e.surface); w && !w->destroying && w->enabled)
          Post(MakeMessage(w->handle, WM_CLOSE, 0, 0));
        break;
      case Kind::resize:
        if (Window* w = SurfaceWindow(e.surface); w && !w->destroying)
          ResizeClient(*w, e.width, e.height - w->MenuBarHeight());
        break;
      case Kind::expose:
        if (Window* w = SurfaceWindow(e.surface)) w->needsPresent = true;
        break;
      case Kind::quit: PostQuitMessage(e.key); break;
      case Kind::filesNotKept:
        for (const auto& [id, w] : TheLayer().windows) {
          if (w->dialog == nullptr && !w->destroying)
            PostText(MakeMessage(w->handle, WM_FILES_NOT_KEPT, 0, 0), e.text);
        }
        break;
    }
  }
};

}  // namespace

void PumpBackend() {
  Layer& l = TheLayer();
  if (l.backend == nullptr) return;
  bool idle = QueueIdle();
  if (idle) PresentIdleWindows();
  LayerSink sink;
  l.backend->Pump(sink, idle);
}
