// The key table and GetKeyState, which reads it.

#include "key_table.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "mouse_buttons.h"
#include "window_layer.h"

// From 0x00 a press gives 0x81, a repeat leaves 0x81, the release gives 0x01 and the next press
// 0x80.
void KeyTable::Set(int key, bool down) {
  BYTE& state = states[key & 0xFF];
  if (down) {
    if ((state & kDown) == 0) state ^= kToggle;
    state |= kDown;
  } else {
    state &= static_cast<BYTE>(~kDown);
  }
}

void KeyTable::SetOfPair(int key, bool rightHand, bool down) {
  int left = LeftHandKey(key);
  if (left == 0) {
    Set(key, down);
    return;
  }
  Set(rightHand ? left + 1 : left, down);
  // Recomputed from both sides: with both Shift keys held, releasing the right one leaves VK_SHIFT
  // down. The second side's press does not flip the pair's toggle either, as the pair is already
  // down.
  Set(key, Down(left) || Down(left + 1));
}

// NextMessage calls this when it removes a message, so GetKeyState reflects the messages taken so
// far, not input still waiting in the queue.
void KeyTable::Take(const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
      SetOfPair(static_cast<int>(m.wParam), (m.lParam & KEY_RIGHT_HAND) != 0, down);
      return;
    }
    default: break;
  }
  for (const ButtonCodes& codes : kButtonCodes) {
    // Menu bar presses count as well; their releases arrive as the client-area release message,
    // queued as unseen.
    if (m.message == codes.press || m.message == codes.nonClientPress) {
      Set(codes.key, true);
      return;
    }
    if (m.message == codes.release) {
      Set(codes.key, false);
      return;
    }
  }
}

// Drops the toggle bits along with the pressed ones.
void KeyTable::Clear() { std::fill(std::begin(states), std::end(states), BYTE{0}); }

int LeftHandKey(int key) {
  switch (key) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return 0;
  }
}

bool IsReleaseMessage(UINT m) {
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return true;
  for (const ButtonCodes& codes : kButtonCodes)
    if (m == codes.release) return true;
  return false;
}

SHORT GetKeyState(int virtualKey) {
  // State masks its index, so without this check 0x141 would read the entry of key 0x41.
  if (virtualKey < 0 || virtualKey > 0xFF) return 0;
  BYTE state = TheLayer().keys.State(virtualKey);
  // A pressed key's byte 0x80 reads sign-extended, as 0xFF80: negative, 0x80 in the low byte.
  int value = ((state & KeyTable::kDown) != 0 ? 0xFF80 : 0) | (state & KeyTable::kToggle);
  return static_cast<SHORT>(static_cast<std::uint16_t>(value));
}
