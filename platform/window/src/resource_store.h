#pragma once
// Resource look-ups for the layer itself. A name is a number made with MAKEINTRESOURCEA.

#include "platform/resources.h"
#include "platform/window_system.h"

const MenuResource* FindMenuResource(HINSTANCE instance, LPCSTR name);
const DialogResource* FindDialogResource(HINSTANCE instance, LPCSTR name);
// The pixels of an icon that LoadIconA gave; null for null or an unknown handle.
const IconResource* IconPixels(HICON icon);
// Drops every registered table and every icon and accelerator handle.
void ResetResources();
