#pragma once
// The editor's keys and clicks. They act on the program's static scene objects.

#include <cstdint>

// Polls O, P, S, V, W, E in that order, acts on the first that is down, waits for its release
// (dispatching the messages that arrive meanwhile) and returns true; false when none is down.
// The key-down event's own key is not looked at.
bool HandleKeyDown();

// A left or right click at the client position (x, y), acting as the current mode says.
void HandleLeftClick(std::int32_t x, std::int32_t y);
void HandleRightClick(std::int32_t x, std::int32_t y);

// The deepest nesting of key-release waits; a key repeated beyond it acts without waiting again.
inline constexpr int kMaxNestedKeyWaits = 32;
