#pragma once

#include <cstdint>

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
  // How many waits for a command key's release are running, each inside the one before.
  int keyWaitDepth = 0;
};
