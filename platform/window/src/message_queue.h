#pragma once
// The one message queue: posted messages in order, then the quit message, then a paint message.

#include "platform/window_system.h"

struct QueuedMessage {
  MSG message;
  // Input no window receives (its window is disabled, or it fell on the menu bar): dropped
  // unseen on its turn, where a release still moves the key table.
  bool unseen = false;
};

bool IsInputMessage(UINT message);
// A point as mouse messages carry it in lParam: x in the low word, y in the high word, each a
// signed 16-bit value.
LPARAM PointParam(LONG x, LONG y);
POINT PointFromParam(LPARAM lParam);
// A message stamped with the time and the cursor position.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Post(const MSG& message);
void PostUnseen(const MSG& message);
// Nothing waits: no message, no quit message, no paint.
bool QueueIdle();
