// A small program for the real-window test: it paints known pixels and writes every input
// message its window receives, one line each, on standard output.

#include <cstdarg>
#include <cstdio>

#include "platform/drawing.h"
#include "platform/entry_point.h"
#include "platform/resources.h"
#include "platform/window_system.h"

namespace {

constexpr WORD kMenu = 109;
constexpr WORD kDialog = 103;
constexpr WORD kIcon = 107;
constexpr WORD kMark = 301;

// WinMain fills this before it creates the window, because ProbeProc needs the instance to find
// the dialog's template.
HINSTANCE programInstance = nullptr;
int paints = 0;

void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::putchar('\n');
  // Standard output is fully buffered when it goes to a pipe; without the flush a program reading
  // the lines would wait for them.
  std::fflush(stdout);
}

INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    Log("dialog open");
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // The button's number becomes DialogBoxParamA's return value, which ProbeProc then logs.
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

void Lines(HDC dc, COLORREF color, int top) {
  const LOGPEN description{PS_SOLID, POINT{1, 1}, color};
  HPEN pen = CreatePenIndirect(&description);
  HGDIOBJ old = SelectObject(dc, pen);
  // Five one-pixel rows, top to top + 4. LineTo leaves out its end point, so each row covers x
  // from 20 to 219.
  for (int y = top; y < top + 5; ++y) {
    MoveToEx(dc, 20, y, nullptr);
    LineTo(dc, 220, y);
  }
  // The pen has to be out of the device context before it is deleted; a selected pen cannot be
  // deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  Lines(dc, 0x00FF0000, 50);  // blue
  Lines(dc, 0x0000FF00, 70);  // green
  // Right and bottom are left out by FillRect: the black pixels are x 20 to 39 and y 90 to 109.
  RECT square{20, 90, 40, 110};
  FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(window, &paint);
  Log("painted %d", ++paints);
}

// Logs two positions in client coordinates: the one the message carries and the one the cursor has
// now. They agree when the pointer has not moved since the press.
void LogClick(HWND window, const char* name, LPARAM lParam) {
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(window, &cursor);
  // The casts through short keep the sign, so a position left of or above the client area prints
  // as negative.
  Log("%s %d %d cursor %d %d", name, static_cast<int>(static_cast<short>(LOWORD(lParam))),
      static_cast<int>(static_cast<short>(HIWORD(lParam))), static_cast<int>(cursor.x),
      static_cast<int>(cursor.y));
}

// Which mouse buttons read pressed, left, right and middle.
void LogButtons(const char* when) {
  // A held key or button sets the top bit of the SHORT, which makes it negative.
  Log("%s buttons %d %d %d", when, GetKeyState(VK_LBUTTON) < 0 ? 1 : 0,
      GetKeyState(VK_RBUTTON) < 0 ? 1 : 0, GetKeyState(VK_MBUTTON) < 0 ? 1 : 0);
}

LRESULT ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      // Bit 30 tells whether the key was already down: 0 on the first press, 1 on a repeat.
      Log("keydown %d previous %d", static_cast<int>(wParam), static_cast<int>((lParam >> 30) & 1));
      if (wParam == 'D') {
        // Runs its own message loop and returns only after EndDialog, so "dialog open" is printed
        // before the result.
        INT_PTR result = DialogBoxParamA(programInstance, MAKEINTRESOURCEA(kDialog), window,
                                         DialogProc, 0);
        Log("dialog result %d", static_cast<int>(result));
      }
      if (wParam == 'B') LogButtons("key b");
      if (wParam == VK_ESCAPE) DestroyWindow(window);
      return 0;
    case WM_KEYUP: Log("keyup %d", static_cast<int>(wParam)); return 0;
    case WM_SYSKEYDOWN: Log("syskeydown %d", static_cast<int>(wParam)); return 0;
    case WM_LBUTTONDOWN: LogClick(window, "lbutton", lParam); return 0;
    case WM_RBUTTONDOWN: LogClick(window, "rbutton", lParam); return 0;
    case WM_COMMAND:
      Log("command %d", static_cast<int>(LOWORD(wParam)));
      // Invalidates the whole client area with an erase, so the command is followed by another
      // "painted" line.
      if (LOWORD(wParam) == kMark) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_NCLBUTTONDOWN:
      Log("menu press");
      // The press is only logged here; the default handling still has to get it for the menu to
      // open.
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCMBUTTONDOWN:
      LogButtons("middle menu press");
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT: Paint(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

// The probe has no command line of its own: it always opens its window.
std::optional<int> AnswerCommandLine(int, const char* const*) { return std::nullopt; }

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  programInstance = instance;
  ResourceTable resources;
  resources.menus[kMenu].popups = {{"Probe", {{"Mark", kMark}, {"Quit", 302}}}};
  resources.dialogs[kDialog] = {"Probe dialog", {"Press Enter"}, {{"OK", IDOK}}};
  resources.icons[kIcon] = {16, 16, std::vector<std::uint32_t>(256, 0xFFFF0000)};
  // Has to come before LoadIconA and the window's creation, which look up the icon and the menu by
  // number.
  RegisterResources(instance, resources);

  WNDCLASSEXA c{};
  c.cbSize = sizeof c;
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = ProbeProc;
  c.hInstance = instance;
  c.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIcon));
  c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A class background may be a system colour's index plus one in place of a brush handle; the one
  // added keeps index 0 from reading as no brush.
  c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  c.lpszMenuName = MAKEINTRESOURCEA(kMenu);
  c.lpszClassName = "probe";
  RegisterClassExA(&c);
  HWND window = CreateWindowExA(0, "probe", "Probe window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 0;
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  RECT client;
  GetClientRect(window, &client);
  // Gives the client area's screen origin and its size, enough to turn a client position into a
  // screen one. UpdateWindow has already run, so the first paint's line comes before it.
  Log("ready %d %d %d %d", static_cast<int>(origin.x), static_cast<int>(origin.y),
      static_cast<int>(client.right), static_cast<int>(client.bottom));

  MSG message;
  // GetMessageA returns 0 for WM_QUIT, which ends the loop with the exit code in wParam.
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  Log("exit %d", static_cast<int>(message.wParam));
  return static_cast<int>(message.wParam);
}
