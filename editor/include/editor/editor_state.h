#pragma once

#include <cstdint>

// The most waits for a command key's release that run at once; a key repeated beyond them acts
// without waiting again.
inline constexpr int kMaxNestedKeyWaits = 32;

// What a click does.
enum class EditMode { Obstacles, Points, Endpoints };

// The editor's state, with static initial values.
struct EditorState {
  EditMode mode = EditMode::Points;
  // Whether route shortening runs after each search.
  bool optimize = true;
  // Which endpoint the next picked waypoint becomes: 0 the start, 1 the goal.
  std::int32_t endpointToggle = 0;
  // The last search time, or the last failure of a save or load; drawn on the second line.
  char statusText[255] = {};
  // The command keys whose release is awaited, oldest first: each wait after the first was
  // started by a key-down that arrived while the one before it ran.
  int keyWaits[kMaxNestedKeyWaits] = {};
  // How many of them are running.
  int keyWaitDepth = 0;
};
