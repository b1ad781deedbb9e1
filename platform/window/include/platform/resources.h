#pragma once
// The program's resources, registered as C++ data and looked up by number.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/window_system.h"

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY with FSHIFT, FCONTROL, FALT as needed
  WORD key;    // a virtual-key code
  WORD cmd;    // the WM_COMMAND id it sends
};

struct MenuItemResource {
  std::string text;
  WORD id;
};

struct PopupMenuResource {
  std::string text;
  std::vector<MenuItemResource> items;
};

struct MenuResource {
  std::vector<PopupMenuResource> popups;
};

struct AcceleratorTableResource {
  std::vector<ACCEL> entries;
};

struct DialogButtonResource {
  std::string text;
  int id;
};

struct DialogResource {
  std::string title;
  std::vector<std::string> lines;
  std::vector<DialogButtonResource> buttons;
};

// Pixels are 0xAARRGGBB, row by row from the top-left corner.
struct IconResource {
  LONG width;
  LONG height;
  std::vector<std::uint32_t> pixels;
};

struct ResourceTable {
  std::map<WORD, MenuResource> menus;
  std::map<WORD, AcceleratorTableResource> accelerators;
  std::map<WORD, DialogResource> dialogs;
  std::map<WORD, IconResource> icons;
};

// Makes table the resources of instance, replacing any registered before.
void RegisterResources(HINSTANCE instance, ResourceTable table);
