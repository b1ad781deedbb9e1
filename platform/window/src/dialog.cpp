// Modal dialogs built from a template: a title strip, lines of text and a row of buttons.

#include <algorithm>
#include <cstdio>
#include <utility>

#include "layer_painting.h"
#include "message_queue.h"
#include "platform/system_font.h"
#include "platform/window_system.h"
#include "resource_store.h"
#include "window_layer.h"

namespace {

// Sizes in pixels. Layout and Draw both build on them, so a change to how one stacks the title,
// lines and padding must be matched in the other.
constexpr LONG kPadding = 12;
constexpr LONG kTitleHeight = 24;
constexpr LONG kLineHeight = 20;
constexpr LONG kButtonHeight = 24;
constexpr LONG kButtonGap = 8;
constexpr LONG kMinButtonWidth = 72;
constexpr LONG kMinWidth = 240;

// With 12 pixels of padding on both sides, text 30 wide gives 54 and is raised to 72, while text
// 60 wide gives 84.
LONG ButtonWidth(const DialogButtonResource& b) {
  return std::max(kMinButtonWidth, TextWidth(b.text) + 2 * kPadding);
}

// Lays the template out: the dialog's size, and its buttons' rectangles in state.
POINT Layout(DialogState& state) {
  const DialogResource& d = state.layout;
  // The width is the largest of the minimum, the padded title, the widest padded line and the
  // padded button row.
  LONG width = std::max(kMinWidth, TextWidth(d.title) + 2 * kPadding);
  for (const std::string& line : d.lines) width = std::max(width, TextWidth(line) + 2 * kPadding);
  LONG buttonsWidth = 0;
  for (const DialogButtonResource& b : d.buttons) buttonsWidth += ButtonWidth(b);
  // The guard matters because size() is unsigned: with no buttons, size() - 1 would wrap round to
  // a huge count.
  if (!d.buttons.empty())
    buttonsWidth += kButtonGap * static_cast<LONG>(d.buttons.size() - 1);
  width = std::max(width, buttonsWidth + 2 * kPadding);
  LONG y = kTitleHeight + kPadding + static_cast<LONG>(d.lines.size()) * kLineHeight + kPadding;
  // Centres the row: two 72-pixel buttons and their gap take 152, so in a width of 240 they start
  // at 44 and 124.
  LONG x = (width - buttonsWidth) / 2;
  state.buttons.clear();
  for (const DialogButtonResource& b : d.buttons) {
    LONG w = ButtonWidth(b);
    state.buttons.push_back({x, y, x + w, y + kButtonHeight});
    x += w + kButtonGap;
  }
  if (!d.buttons.empty()) y += kButtonHeight + kPadding;
  return {width, y};
}

// Needs Layout to have run on this state: button rectangles are matched to the template's buttons
// by index.
void Draw(Surface& s, const DialogState& state) {
  const DialogResource& d = state.layout;
  s.Fill({0, 0, s.width, s.height}, kLightGrey);
  OutlinePixels(s, {0, 0, s.width, s.height}, kBlack);
  s.Fill({0, 0, s.width, kTitleHeight}, kBlack);
  DrawTextRun(s, kPadding, TextTop(0, kTitleHeight), d.title, kWhite, &kBlack);
  LONG y = kTitleHeight + kPadding;
  for (const std::string& line : d.lines) {
    DrawTextRun(s, kPadding, TextTop(y, kLineHeight), line, kBlack, &kLightGrey);
    y += kLineHeight;
  }
  for (std::size_t i = 0; i < d.buttons.size(); ++i) {
    const RECT& r = state.buttons[i];
    s.Fill(r, kWhite);
    OutlinePixels(s, r, kBlack);
    LONG textX = r.left + (r.right - r.left - TextWidth(d.buttons[i].text)) / 2;
    DrawTextRun(s, textX, TextTop(r.top, kButtonHeight), d.buttons[i].text, kBlack, &kWhite);
  }
}

// The dialog's window procedure: the dialog procedure sees every message first; what it leaves
// (returns FALSE for) gets the dialog's own handling.
LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || w->dialog == nullptr) return 0;
  if (DLGPROC procedure = w->dialog->procedure) {
    // The dialog procedure may destroy the window, so w is looked up again before the default
    // handling touches it.
    INT_PTR handled = procedure(window, message, wParam, lParam);
    if (handled != FALSE) return handled;
    w = FindLayerWindow(window);
    if (w == nullptr || w->dialog == nullptr) return 0;
  }
  switch (message) {
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      // BeginPaint can send WM_ERASEBKGND through the dialog procedure, so the window is looked up
      // afresh instead of relying on w.
      if (Window* again = FindLayerWindow(window); again && again->dialog)
        Draw(again->client, *again->dialog);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_KEYDOWN:
      // Return and Escape become button commands, which go back through this procedure to the
      // dialog procedure. Nothing here handles WM_COMMAND, so the dialog stays open unless that
      // procedure ends it.
      if (wParam == VK_RETURN) SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
      if (wParam == VK_ESCAPE) SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
      return 0;
    case WM_LBUTTONDOWN: {
      POINT p = PointFromParam(lParam);
      const DialogState& state = *w->dialog;
      for (std::size_t i = 0; i < state.buttons.size(); ++i) {
        if (!Inside(state.buttons[i], p)) continue;
        auto id = static_cast<WORD>(state.layout.buttons[i].id);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        // Leaves the loop at once: the command may have destroyed the dialog, and state refers to
        // memory its window owns.
        break;
      }
      return 0;
    }
    case WM_CLOSE: SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); return 0;
    default: return 0;
  }
}

// Modal dialogs that are running, innermost last: keys go to the innermost.
void PushModalDialog(HWND dialog) { TheLayer().modalDialogs.push_back(dialog); }

// Removes by value, not from the end, so the right handle goes wherever it stands in the stack; an
// absent one changes nothing.
void PopModalDialog(HWND dialog) {
  auto& stack = TheLayer().modalDialogs;
  stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
}

}  // namespace

// Runs its own message loop until EndDialog marks the dialog, the window goes away or a quit
// message arrives. Returns -1 when the dialog cannot be started, the value given to EndDialog when
// there is one, and 0 otherwise.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM param) {
  const DialogResource* resource = FindDialogResource(instance, templateName);
  if (resource == nullptr) {
    std::fprintf(stderr, "DialogBoxParamA: the dialog template is not registered\n");
    return -1;
  }
  if (procedure == nullptr || (owner != nullptr && !IsWindow(owner))) return -1;
  Backend* backend = InstalledBackend();
  if (backend == nullptr) return -1;

  auto state = std::make_unique<DialogState>();
  state->procedure = procedure;
  state->layout = *resource;
  // Must come before the state is moved into the window description, which also needs the size
  // computed here.
  POINT size = Layout(*state);

  // Centred over the owner's frame, or on the screen.
  RECT area = backend->ScreenArea();
  if (Window* o = FindLayerWindow(owner)) {
    POINT origin = backend->ClientOrigin(o->id);
    // The client origin lies below the menu bar, so the frame's top is found by going up by the
    // bar's height.
    LONG top = origin.y - o->MenuBarHeight();
    area = {origin.x, top, origin.x + o->client.width, origin.y + o->client.height};
  }
  WindowDescription wanted;
  wanted.title = resource->title;
  wanted.procedure = DialogWindowProc;
  wanted.instance = instance;
  wanted.owner = owner;
  wanted.width = size.x;
  wanted.height = size.y;
  // An owner at 100 and 640 wide puts a 240-wide dialog at 100 + 400 / 2 = 300. A dialog larger
  // than the area gets a negative offset and overhangs both sides.
  wanted.x = area.left + (area.right - area.left - size.x) / 2;
  wanted.y = area.top + (area.bottom - area.top - size.y) / 2;
  wanted.dialog = std::move(state);
  HWND dialog = CreateLayerWindow(std::move(wanted));
  if (dialog == nullptr) return -1;

  // Remembered so that an owner that was already disabled, perhaps by an outer dialog, is not
  // enabled when this one closes.
  bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  // Pushed before WM_INITDIALOG, so a dialog opened while handling that message lands above this
  // one and takes the keys.
  PushModalDialog(dialog);
  procedure(dialog, WM_INITDIALOG, 0, param);
  // Looks the window up by handle on every call, because any dispatched message may destroy it.
  auto running = [dialog] {
    Window* w = FindLayerWindow(dialog);
    return w != nullptr && !w->destroying && !w->dialog->ended;
  };
  // If the dialog procedure calls EndDialog during WM_INITDIALOG, the dialog is not shown and the
  // loop is skipped.
  if (running()) ShowWindow(dialog, SW_SHOW);
  while (running()) {
    MSG message;
    // No window filter, so messages for other windows are dispatched too and those windows keep
    // painting while the dialog runs.
    if (!GetMessageA(&message, nullptr, 0, 0)) {
      // The quit message ends this loop and must still end the loops outside it.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // Read before DestroyWindow, as the result lives in the window's dialog state. It stays 0 if the
  // loop ended without EndDialog.
  INT_PTR result = 0;
  if (Window* w = FindLayerWindow(dialog); w != nullptr && w->dialog->ended)
    result = w->dialog->result;
  PopModalDialog(dialog);
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  DestroyWindow(dialog);
  return result;
}

// Marks the dialog as ended but leaves the window alive, so the calling procedure can go on using
// it; DialogBoxParamA destroys it once its loop sees the mark. A second call before that replaces
// the result.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* w = FindLayerWindow(dialog);
  if (w == nullptr || w->dialog == nullptr) return FALSE;
  w->dialog->ended = true;
  w->dialog->result = result;
  return TRUE;
}
