#pragma once
// The window layer's state, one per process: the back end, the windows, the queue, the key
// tables and the running dialogs.

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "key_table.h"
#include "message_queue.h"
#include "platform/backend.h"
#include "window_state.h"

struct Layer {
  Backend* backend = nullptr;
  std::map<SurfaceId, std::unique_ptr<Window>> windows;  // in order of creation
  // Destroyed windows, kept until no window procedure runs (a paint's DC may still point at
  // their pixels).
  std::vector<std::unique_ptr<Window>> destroyed;
  int procedureDepth = 0;
  // Device contexts BeginPaint gave out and EndPaint has not released yet; a reset releases
  // those of paints that never ended (an exception left the window procedure).
  std::vector<HDC> openPaints;
  std::deque<QueuedMessage> queue;
  bool quitPending = false;
  int quitCode = 0;
  KeyTable keys;   // as of the last input message taken from the queue
  KeyTable input;  // as input arrived from the back end
  std::vector<HWND> modalDialogs;  // running modal dialogs, innermost last
  unsigned menuButtons = 0;
  // The text of the last message taken that carried one (its lParam points into it).
  std::shared_ptr<const std::string> takenText;  // buttons whose press a menu took (bit 1 << index in kButtonCodes)
  bool creationAsked = false;
  bool creationSucceeded = false;
};

// Built on first use and never destroyed: static objects may outlive main.
Layer& TheLayer();
