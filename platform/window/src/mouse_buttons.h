#pragma once
// Each mouse button's key code and messages, in one table for the input translation and the key
// table.

#include "platform/backend.h"
#include "platform/window_system.h"

struct ButtonCodes {
  MouseButton button;
  int key;              // VK_LBUTTON, VK_RBUTTON or VK_MBUTTON
  UINT press;           // in the client area
  UINT release;
  UINT nonClientPress;  // on the menu bar, or anywhere while a pop-up is open
};

inline constexpr ButtonCodes kButtonCodes[] = {
    {MouseButton::left, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCLBUTTONDOWN},
    {MouseButton::right, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_NCRBUTTONDOWN},
    {MouseButton::middle, VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_NCMBUTTONDOWN},
};

inline const ButtonCodes& CodesOf(MouseButton button) {
  for (const ButtonCodes& codes : kButtonCodes)
    if (codes.button == button) return codes;
  return kButtonCodes[0];
}
