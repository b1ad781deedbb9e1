#pragma once
// Windows, messages, menus, accelerators and dialogs of our desktop layer.

#include <cstdint>

#include "platform/drawing.h"
#include "platform/types.h"

// Handles are opaque tokens; a destroyed window's handle is a safe no-op everywhere.
struct WindowTag;
using HWND = WindowTag*;
struct InstanceTag;
using HINSTANCE = InstanceTag*;
struct MenuTag;
using HMENU = MenuTag*;
struct IconTag;
using HICON = IconTag*;
struct CursorTag;
using HCURSOR = CursorTag*;
struct AcceleratorTag;
using HACCEL = AcceleratorTag*;

using ATOM = WORD;
using LPCSTR = const char*;
using LPSTR = char*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// A resource named by number, passed where a name is expected.
inline LPCSTR MAKEINTRESOURCEA(WORD id) {
  return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

struct WNDCLASSEXA {
  UINT cbSize;  // sizeof(WNDCLASSEXA)
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or a system colour value (1 to 31)
  LPCSTR lpszMenuName;   // MAKEINTRESOURCEA of a menu resource, or null
  LPCSTR lpszClassName;
  HICON hIconSm;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// What WM_CREATE carries in lParam.
struct CREATESTRUCTA {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
// Mouse presses outside the client area (on the menu bar, or anywhere while a pop-up is open);
// lParam holds the point in the window's frame coordinates (the menu bar's top-left is 0, 0).
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
// The first message number of our own, past every message of the classic desktop.
inline constexpr UINT WM_APP = 0x8000;
// Posted to every top-level window but dialogs when the place that keeps the program's files
// (a browser's storage, behind the files the program saved) did not keep what was saved: lParam
// points at the reason, a NUL-terminated text that stays valid while the message is handled.
inline constexpr UINT WM_FILES_NOT_KEPT = WM_APP + 1;

// Mouse message wParam flags.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Key message lParam bits (the repeat count is the low word, always 1 here).
inline constexpr LPARAM KEY_RIGHT_HAND = LPARAM{1} << 24;  // the right Shift, Control or Alt
inline constexpr LPARAM KEY_ALT_DOWN = LPARAM{1} << 29;
inline constexpr LPARAM KEY_PREVIOUS_DOWN = LPARAM{1} << 30;
inline constexpr LPARAM KEY_RELEASED = LPARAM{1} << 31;

// Class and window styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWDEFAULT = 10;

// PeekMessageA options.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Dialog results and button ids.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The system arrow cursor.
inline LPCSTR IDC_ARROW_NAME() { return MAKEINTRESOURCEA(32512); }
#define IDC_ARROW IDC_ARROW_NAME()

// Virtual-key codes (letters and digits are their upper-case ASCII codes).
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;

// Accelerator flags.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// Window classes and windows.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
// Sends WM_CREATE; the whole client area starts invalid. CW_USEDEFAULT for x and width gives a
// client area of 800 x 600 where the screen allows. Null, with a message on standard error,
// when the class is unknown or the back end cannot make the window.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
BOOL ShowWindow(HWND window, int command);
// Moves and resizes the whole window (menu bar included); the client area changes by as much.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL IsWindow(HWND window);
// A disabled window takes no input: its input is discarded, not deferred.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Paints at once when the window has an invalid area.
BOOL UpdateWindow(HWND window);
// Sends WM_DESTROY, then the handle is dead.
BOOL DestroyWindow(HWND window);
// WM_CLOSE destroys, WM_ERASEBKGND fills with the class brush, WM_PAINT validates; a left press
// on the menu bar opens, switches or picks, any other press there closes the open pop-up.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A value the program keeps with each window (GWLP_USERDATA, the only index), 0 until set;
// a window procedure finds what its window shows through it. 0 for a destroyed window.
inline constexpr int GWLP_USERDATA = -21;
LONG_PTR GetWindowLongPtrA(HWND window, int index);
// Sets the value and returns the one before (0 when nothing was set).
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Messages. One queue: posted messages in order, then the quit message, then a paint message,
// produced when nothing else waits and a visible window has an invalid area (it stays until
// the window is validated). Both calls pump the back end; GetMessageA waits for it when nothing
// is there and returns FALSE for the quit message, PeekMessageA never waits. Input for a
// destroyed or disabled window is dropped unseen, as is a button release on the menu bar; such
// a release still releases its key when a call reaches it in the queue. Otherwise the key state
// changes when an input message is taken from the queue (GetMessageA, or PeekMessageA with
// PM_REMOVE), not on a PM_NOREMOVE peek.
//
// While a window's pop-up menu is open, the menu takes that window's input as the calls reach
// it in the queue (either call, whatever it filters), and no window procedure or loop sees it:
// every key (Escape closes the pop-up; any other key, accelerators included, does nothing) and
// every button press, which arrives as the press on the menu at its frame point (WM_NC...) and
// opens, switches or picks, or closes the pop-up when it falls outside it; the releases of the
// presses the menu took and the moves over the client area reach no window. What the menu takes
// still moves the key table.
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT options);
// Blocks until a message is waiting (a paint included), or an open menu has taken input (the
// key state may have changed); removes nothing.
BOOL WaitMessage();
// Puts a WM_CHAR for a letter, digit or space key-down at the front of the queue.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// Calls the window procedure at once; 0 for a destroyed window.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message; a null window makes a message for no window (dispatching it does nothing).
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// The key's state as of the last input message taken from the queue. A pressed key reads
// 0xFF80 (negative, 0x80 in the low byte); 0x01 is the toggle bit, flipped on each press (not on
// automatic repeats). Both Control keys arrive and read as VK_CONTROL, both Shift keys as
// VK_SHIFT, both Alt keys as VK_MENU, which reads pressed while either side is held (the sides
// alone read as VK_LCONTROL, VK_RCONTROL and so on); the mouse buttons as VK_LBUTTON,
// VK_RBUTTON, VK_MBUTTON.
SHORT GetKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);

// Resources, accelerators, dialogs.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
// Turns a key-down (or system key-down) whose key and Shift, Control and Alt state (as of that
// message) match an entry into WM_COMMAND (high word 1) sent to window; non-zero when it did.
int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message);
// A modal dialog from a template: the owner takes no input until EndDialog, whose result it
// returns. The dialog procedure sees every message first; Enter sends it IDOK, Escape and a
// close request IDCANCEL, a button its id. A quit message ends the dialog (result 0) and is
// posted again. -1 when the template or the owner is missing.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
