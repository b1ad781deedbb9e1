/*
 * Runs the editor's main window: registers its class, creates it and pumps messages until it is
 * destroyed. The Editor passed to RunEditor travels as the creation parameter, is stored in the
 * window's user data at WM_CREATE and is read back from there for later messages. Clicks, reports
 * and keys whose handler returns true invalidate the whole client area, so a change shows at a
 * later WM_PAINT. The window holds a plain pointer, so the Editor must outlive the message loop.
 */
#include "editor/main_window.h"

#include <cstdio>
#include <new>

#include "editor/editor_commands.h"
#include "editor/editor_resources.h"
#include "editor/paint_scene.h"

namespace {

HINSTANCE programInstance = nullptr;
char windowTitle[100];
char windowClassName[100];

// Null until WM_CREATE has stored the pointer; the system sends a new window some messages before
// that one.
Editor* EditorOf(HWND window) {
  return reinterpret_cast<Editor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void KeepEditor(HWND window, LPARAM create) {
  if (create == 0) return;
  SetWindowLongPtrA(window, GWLP_USERDATA,
                    reinterpret_cast<LONG_PTR>(
                        reinterpret_cast<const CREATESTRUCTA*>(create)->lpCreateParams));
}

// Both mouse buttons share this path. The handler gets the cursor's position at the time of
// handling, in client coordinates, not the position carried in the message's lParam.
void HandleClick(HWND window, const EditorScene& scene,
                 void (*handler)(std::int32_t, std::int32_t, const EditorScene&)) {
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  ScreenToClient(window, &cursor);
  handler(cursor.x, cursor.y, scene);
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before the switch, so it is still null while WM_CREATE itself is handled.
  Editor* const editor = EditorOf(window);
  switch (message) {
    case WM_CREATE:
      KeepEditor(window, lParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYDOWN:
      if (editor != nullptr && HandleKeyDown(window, editor->scene, editor->folder)) {
        InvalidateRect(window, nullptr, TRUE);
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_COMMAND:
      // The low word holds the command id for menu choices and accelerators alike, so both reach
      // the same case.
      switch (LOWORD(wParam)) {
        case kAboutCommand:
          DialogBoxParamA(programInstance, MAKEINTRESOURCEA(kAboutDialogId), window,
                          AboutDialogProc, 0);
          return 0;
        case kExitCommand:
          DestroyWindow(window);
          return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_FILES_NOT_KEPT:
      if (editor == nullptr) break;
      // lParam carries a pointer to text, which the sender must keep alive until this message has
      // been handled.
      ReportFilesNotKept(editor->scene, reinterpret_cast<const char*>(lParam));
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      // The default handling validates the window; returning 0 without painting would leave it
      // invalid and bring WM_PAINT back again and again.
      if (editor == nullptr) break;
      PaintScene(window, *editor);
      return 0;
    case WM_LBUTTONDOWN:
      if (editor == nullptr) break;
      HandleClick(window, editor->scene, HandleLeftClick);
      return 0;
    case WM_RBUTTONDOWN:
      if (editor == nullptr) break;
      HandleClick(window, editor->scene, HandleRightClick);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

namespace {

int RunEditorWindow(HINSTANCE instance, int showCommand, Editor& editor) {
  RegisterEditorResources(instance);
  std::snprintf(windowTitle, sizeof windowTitle, "Quorvane v.3");
  std::snprintf(windowClassName, sizeof windowClassName, "class");

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(WNDCLASSEXA);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kLargeIconId));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  windowClass.lpszMenuName = MAKEINTRESOURCEA(kMenuId);
  windowClass.lpszClassName = windowClassName;
  windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(kSmallIconId));
  RegisterClassExA(&windowClass);

  // Set before the window exists, because MainWindowProc needs it to find the About dialog's
  // template.
  programInstance = instance;

  const HWND window =
      CreateWindowExA(0, windowClassName, windowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                      CW_USEDEFAULT, 0, nullptr, nullptr, instance, &editor);
  if (window == nullptr) {
    std::fprintf(stderr, "quorvane: the main window could not be created\n");
    return 1;
  }
  ShowWindow(window, showCommand);
  UpdateWindow(window);

  const HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(kAcceleratorTableId));
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0)) {
    // A keystroke that matches an accelerator has already been sent on as a command, so
    // dispatching it too would make it act twice.
    if (!TranslateAcceleratorA(message.hwnd, accelerators, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  // The loop ends at WM_QUIT, whose wParam is the 0 given to PostQuitMessage when the window is
  // destroyed.
  return static_cast<int>(message.wParam);
}

}  // namespace

int RunEditor(HINSTANCE instance, int showCommand, Editor& editor) {
  // Running out of memory ends the editor with a message rather than an abort; nothing is saved
  // on the way out, so the files on disk stay as the last save left them.
  try {
    return RunEditorWindow(instance, showCommand, editor);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "quorvane: out of memory: the editor ends without saving\n");
    return 1;
  }
}
