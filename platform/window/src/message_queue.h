#pragma once
// The one message queue: posted messages in order, then the quit message, then a paint message.

#include <memory>
#include <string>

#include "platform/window_system.h"

struct QueuedMessage {
  MSG message;
  // Input no window receives (its window is disabled, or it fell on the menu bar): dropped
  // unseen on its turn, where a release still moves the key table.
  bool unseen = false;
  // The text that message.lParam points at, kept while the message is queued (and by the layer
  // after it was taken, until another such message is).
  std::shared_ptr<const std::string> text;
};

bool IsInputMessage(UINT message);
// A point as mouse messages carry it in lParam: x in the low word, y in the high word, each a
// signed 16-bit value.
LPARAM PointParam(LONG x, LONG y);
POINT PointFromParam(LPARAM lParam);
// A message stamped with the time and the cursor position.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Post(const MSG& message);
// Queues message with lParam pointing at text, which lives as long as the message does.
void PostText(MSG message, std::string text);
void PostUnseen(const MSG& message);
// Nothing waits: no message, no quit message, no paint.
bool QueueIdle();
