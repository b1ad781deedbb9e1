// Window classes: registered by name, looked up when a window is made.

#include "window_class.h"

#include <map>

namespace {

// Built on first use and never destroyed: static objects may outlive main.
std::map<std::string, WindowClass>& Classes() {
  static auto* const classes = new std::map<std::string, WindowClass>;
  return *classes;
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* c) {
  if (c == nullptr || c->lpszClassName == nullptr || c->lpfnWndProc == nullptr) return 0;
  auto& classes = Classes();
  if (classes.count(c->lpszClassName) != 0) return 0;
  WindowClass wc;
  wc.style = c->style;
  wc.procedure = c->lpfnWndProc;
  wc.instance = c->hInstance;
  wc.icon = c->hIcon != nullptr ? c->hIcon : c->hIconSm;
  wc.background = c->hbrBackground;
  wc.menuName = c->lpszMenuName;
  classes.emplace(c->lpszClassName, wc);
  return static_cast<ATOM>(0xC000 + classes.size());
}

const WindowClass* FindWindowClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  auto it = Classes().find(name);
  return it == Classes().end() ? nullptr : &it->second;
}

void ResetWindowClasses() { Classes().clear(); }
