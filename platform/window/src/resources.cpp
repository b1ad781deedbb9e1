// The resource table, icon and accelerator handles, and accelerator translation.

#include "platform/resources.h"

#include <cstdint>
#include <map>
#include <utility>

#include "resource_store.h"

namespace {

struct ResourceStore {
  std::map<HINSTANCE, ResourceTable> tables;
  // Handles are counters that are never reused, so a handle from an earlier run finds nothing.
  std::map<std::uintptr_t, IconResource> icons;
  std::map<std::uintptr_t, AcceleratorTableResource> accelerators;
};

// Built on first use and never destroyed: static objects may outlive main.
ResourceStore& Store() {
  static ResourceStore* const store = new ResourceStore;
  return *store;
}

std::uintptr_t nextHandle = 1;
constexpr std::uintptr_t kArrowCursor = 32512;

// The number a name made with MAKEINTRESOURCEA carries; false for a text name or null.
bool ResourceNumber(LPCSTR name, WORD* id) {
  auto value = reinterpret_cast<std::uintptr_t>(name);
  if (value == 0 || value > 0xFFFF) return false;
  *id = static_cast<WORD>(value);
  return true;
}

const ResourceTable* TableOf(HINSTANCE instance) {
  auto it = Store().tables.find(instance);
  return it == Store().tables.end() ? nullptr : &it->second;
}

template <typename T>
const T* Find(HINSTANCE instance, LPCSTR name, std::map<WORD, T> ResourceTable::*kind) {
  WORD id = 0;
  const ResourceTable* table = TableOf(instance);
  if (table == nullptr || !ResourceNumber(name, &id)) return nullptr;
  auto it = (table->*kind).find(id);
  return it == (table->*kind).end() ? nullptr : &it->second;
}

// A new handle to a copy of the resource of this kind named name, kept in handles; null when
// there is no such resource.
template <typename Handle, typename T>
Handle Load(HINSTANCE instance, LPCSTR name, std::map<WORD, T> ResourceTable::*kind,
            std::map<std::uintptr_t, T>& handles) {
  const T* resource = Find(instance, name, kind);
  if (resource == nullptr) return nullptr;
  std::uintptr_t handle = nextHandle++;
  handles[handle] = *resource;
  return reinterpret_cast<Handle>(handle);
}

bool KeyDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

void RegisterResources(HINSTANCE instance, ResourceTable table) {
  Store().tables[instance] = std::move(table);
}

const MenuResource* FindMenuResource(HINSTANCE instance, LPCSTR name) {
  return Find(instance, name, &ResourceTable::menus);
}

const DialogResource* FindDialogResource(HINSTANCE instance, LPCSTR name) {
  return Find(instance, name, &ResourceTable::dialogs);
}

const IconResource* IconPixels(HICON icon) {
  auto it = Store().icons.find(reinterpret_cast<std::uintptr_t>(icon));
  return it == Store().icons.end() ? nullptr : &it->second;
}

void ResetResources() {
  ResourceStore& store = Store();
  store.tables.clear();
  store.icons.clear();
  store.accelerators.clear();
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  return Load<HICON>(instance, name, &ResourceTable::icons, Store().icons);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // Only the system arrow exists; the back ends show their default cursor.
  if (instance == nullptr && reinterpret_cast<std::uintptr_t>(name) == kArrowCursor)
    return reinterpret_cast<HCURSOR>(kArrowCursor);
  return nullptr;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  return Load<HACCEL>(instance, name, &ResourceTable::accelerators, Store().accelerators);
}

int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message) {
  if (message == nullptr || !IsWindow(window)) return 0;
  auto it = Store().accelerators.find(reinterpret_cast<std::uintptr_t>(table));
  if (it == Store().accelerators.end()) return 0;
  bool keyDown = message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN;
  bool character = message->message == WM_CHAR;
  if (!keyDown && !character) return 0;
  // The modifier state as of this message: the key table was updated when it was taken.
  bool shift = KeyDown(VK_SHIFT);
  bool control = KeyDown(VK_CONTROL);
  bool alt = KeyDown(VK_MENU);
  for (const ACCEL& entry : it->second.entries) {
    bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
    if (virtualKey != keyDown || entry.key != message->wParam) continue;
    if (virtualKey && (((entry.fVirt & FSHIFT) != 0) != shift ||
                       ((entry.fVirt & FCONTROL) != 0) != control ||
                       ((entry.fVirt & FALT) != 0) != alt))
      continue;
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    return 1;
  }
  return 0;
}
