// Windows from creation to destruction: handles, showing, moving, enabling, the value a program
// keeps with each, and the calls into their procedures.

#include <algorithm>
#include <cstdio>
#include <utility>

#include "menu_press.h"
#include "platform/menu_bar.h"
#include "resource_store.h"
#include "window_class.h"
#include "window_layer.h"
#include "window_painting.h"

namespace {

// Client size for a window whose width is CW_USEDEFAULT. CreateWindowExA adds the menu bar to the
// height and cuts both to the screen.
constexpr LONG kDefaultClientWidth = 800;
constexpr LONG kDefaultClientHeight = 600;
constexpr UINT WS_THICKFRAME_STYLE = 0x00040000;

// Never reset, so no handle is ever given out twice in a process.
SurfaceId nextWindowId = 1;

HWND HandleOf(SurfaceId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }
// A handle is the id itself, widened to a pointer. A value above 0xFFFFFFFF gives 0 rather than a
// shortened id that could match another window; ids count up from 1, so the look-up for 0 finds
// nothing.
SurfaceId IdOf(HWND window) {
  auto value = reinterpret_cast<std::uintptr_t>(window);
  return value > 0xFFFFFFFFu ? 0 : static_cast<SurfaceId>(value);
}

}  // namespace

LONG Window::MenuBarHeight() const { return hasMenu ? kMenuBarHeight : 0; }

Window* SurfaceWindow(SurfaceId id) {
  Layer& l = TheLayer();
  auto it = l.windows.find(id);
  return it == l.windows.end() ? nullptr : it->second.get();
}

Window* FindLayerWindow(HWND handle) {
  if (handle == nullptr) return nullptr;
  return SurfaceWindow(IdOf(handle));
}

HWND WindowOfSurface(SurfaceId id) {
  Window* w = SurfaceWindow(id);
  return w != nullptr ? w->handle : nullptr;
}

// CreateWindowExA sets both flags; a window made straight through CreateLayerWindow leaves them
// alone. One success keeps this false until the next reset, however many later creations fail.
bool NoWindowCouldBeCreated() { return TheLayer().creationAsked && !TheLayer().creationSucceeded; }

// The procedure may destroy w while it runs. DestroyWindow then parks the object in the layer's
// destroyed list, and the raised depth keeps FreeDestroyedWindows from emptying that list before
// the outermost procedure returns.
LRESULT CallProcedure(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = w.procedure;
  HWND handle = w.handle;
  if (procedure == nullptr) return 0;
  // Counted down however the procedure returns, an exception included.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } running{TheLayer().procedureDepth};
  return procedure(handle, message, wParam, lParam);
}

void FreeDestroyedWindows() {
  Layer& l = TheLayer();
  if (l.procedureDepth == 0) l.destroyed.clear();
}

HWND CreateLayerWindow(WindowDescription wanted) {
  Layer& l = TheLayer();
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
  // The frame is at least one row taller than the bar, so the client area is never empty: with a
  // bar of 20, a wanted height of 5 becomes 21.
  surface.height = std::max<LONG>(wanted.height, bar + 1);
  surface.clientTop = bar;
  surface.resizable = wanted.resizable;
  surface.icon = IconPixels(wanted.icon);
  std::string error;
  // The window joins the layer's map after its surface exists, so a refusal here leaves nothing
  // behind but a used-up id.
  if (!l.backend->CreateSurface(w->id, surface, &error)) {
    std::fprintf(stderr, "cannot create the window \"%s\": %s\n", wanted.title.c_str(),
                 error.c_str());
    return nullptr;
  }
  w->client.Resize(surface.width, surface.height - bar, BackgroundPixel(*w));
  Invalidate(*w, ClientRect(*w), true);
  // Read before the move below, which leaves w null.
  HWND handle = w->handle;
  l.windows.emplace(w->id, std::move(w));
  return handle;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE instance, void* param) {
  Layer& l = TheLayer();
  // Set ahead of the checks, so that an unknown class or a lacking back end also counts as a
  // failed attempt.
  l.creationAsked = true;
  const WindowClass* wc = FindWindowClass(className);
  if (wc == nullptr) {
    std::fprintf(stderr, "cannot create a window: the window class \"%s\" is not registered\n",
                 className != nullptr ? className : "");
    return nullptr;
  }
  if (l.backend == nullptr) {
    std::fprintf(stderr, "cannot create a window: no window back end is running\n");
    return nullptr;
  }
  WindowDescription wanted;
  wanted.title = windowName != nullptr ? windowName : "";
  wanted.procedure = wc->procedure;
  wanted.classStyle = wc->style;
  wanted.background = wc->background;
  wanted.instance = instance;
  wanted.icon = wc->icon;
  // The menu is looked up under the instance that registered the class, not the one passed to this
  // call. The HMENU argument is ignored.
  wanted.menu = wc->menuName != nullptr ? FindMenuResource(wc->instance, wc->menuName) : nullptr;
  wanted.owner = parent;
  wanted.resizable = (style & WS_THICKFRAME_STYLE) != 0;
  RECT screen = l.backend->ScreenArea();
  LONG screenWidth = screen.right - screen.left;
  LONG screenHeight = screen.bottom - screen.top;
  LONG bar = wanted.menu != nullptr ? kMenuBarHeight : 0;
  // A default width also replaces the height, whatever height was passed. On a 1920 x 1080 screen
  // without a menu the window becomes 800 x 600.
  if (width == CW_USEDEFAULT) {
    wanted.width = std::min(kDefaultClientWidth, screenWidth);
    wanted.height = std::min(kDefaultClientHeight + bar, screenHeight);
  } else {
    wanted.width = width;
    wanted.height = height;
  }
  // A default x likewise overrides y and centres the frame: 800 x 600 on 1920 x 1080 lands at 560,
  // 240 from the screen's corner. The lower bound of 0 keeps the top-left corner of an oversized
  // window on the screen.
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
  // The window is already in the map here, so its procedure can use the handle during WM_CREATE.
  // An answer of -1 refuses the creation.
  if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // The procedure may have destroyed the window itself during WM_CREATE without answering -1.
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
    if (Backend* backend = TheLayer().backend) backend->ShowSurface(w->id, visible);
    // Showing asks for a present at the next idle moment; hiding withdraws one that was still due.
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
  if (Backend* backend = TheLayer().backend) backend->MoveSurface(w->id, x, y, width, height);
  ResizeClient(*w, width, height - bar);
  // ResizeClient sends WM_SIZE, and its handler may destroy the window, so the handle is looked up
  // again instead of using w.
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
  // Presses no longer reach a disabled window, so an open pop-up could not be closed by the user.
  if (!w->enabled) CloseMenu(*w);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = FindLayerWindow(window);
  return w != nullptr && w->enabled ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || index != GWLP_USERDATA) return 0;
  return w->userData;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  Window* w = FindLayerWindow(window);
  if (w == nullptr || index != GWLP_USERDATA) return 0;
  const LONG_PTR previous = w->userData;
  w->userData = value;
  return previous;
}

BOOL DestroyWindow(HWND window) {
  Layer& l = TheLayer();
  Window* w = FindLayerWindow(window);
  if (w == nullptr || w->destroying) return FALSE;
  // Set before any procedure runs: a second DestroyWindow for this handle, for example from its
  // own WM_DESTROY handler, returns FALSE instead of recursing.
  w->destroying = true;
  // Windows it owns go first, as they cannot outlive it.
  std::vector<HWND> owned;
  // Handles are gathered first because each nested DestroyWindow erases from the map this loop
  // walks.
  for (const auto& [id, other] : l.windows)
    if (other->owner == window && !other->destroying) owned.push_back(other->handle);
  for (HWND h : owned) DestroyWindow(h);
  if (Window* again = FindLayerWindow(window)) CallProcedure(*again, WM_DESTROY, 0, 0);
  auto it = l.windows.find(IdOf(window));
  if (it == l.windows.end()) return TRUE;
  if (l.backend != nullptr) l.backend->DestroySurface(it->first);
  // Moved aside, not freed: a caller further up the stack may still be inside this window's
  // procedure or hold a device context on its pixels.
  l.destroyed.push_back(std::move(it->second));
  l.windows.erase(it);
  return TRUE;
}
