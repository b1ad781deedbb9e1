#pragma once
// The key table: the state of every key and mouse button, and how input messages move it.

#include "platform/window_system.h"

class KeyTable {
 public:
  static constexpr BYTE kDown = 0x80;
  static constexpr BYTE kToggle = 0x01;

  BYTE State(int key) const { return states[key & 0xFF]; }
  bool Down(int key) const { return (State(key) & kDown) != 0; }
  // A press sets the key down, flipping its toggle bit unless it was down already (an automatic
  // repeat); a release sets it up.
  void Set(int key, bool down);
  // A Shift, Control or Alt key changes its side's code (VK_LSHIFT, VK_RSHIFT and so on), and
  // the pair's own code reads pressed while either side is held. Other keys as Set.
  void SetOfPair(int key, bool rightHand, bool down);
  // Follows an input message as it is taken from the queue: key messages move their key (and
  // side), button messages their button; other messages change nothing.
  void Take(const MSG& message);
  void Clear();

 private:
  BYTE states[256] = {};
};

// The left-hand code of a Shift, Control or Alt key (the right-hand one follows it); 0 for
// other keys.
int LeftHandKey(int key);
// Key-up messages and client-area button releases.
bool IsReleaseMessage(UINT message);
