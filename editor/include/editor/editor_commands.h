#pragma once
// The editor's keys and clicks, and its save and load. Each acts on the scene it is given (and
// the folder, for the files).

#include <cstdint>

#include "editor/editor_scene.h"
#include "editor/scene_folder.h"

// Polls O, P, S, V, W, E in that order, acts on the first that is down, waits for its release
// (dispatching the messages that arrive meanwhile) and returns true; false when none is down.
// The key-down event's own key is not looked at.
bool HandleKeyDown(const EditorScene& scene, const SceneFolder& folder);

// A left or right click at the client position (x, y), acting as the current mode says.
void HandleLeftClick(std::int32_t x, std::int32_t y, const EditorScene& scene);
void HandleRightClick(std::int32_t x, std::int32_t y, const EditorScene& scene);

// W: saves path.dat and obs.dat into the folder, both or neither; what did not go as planned
// (neither file changed, or a file rewritten in place) is shown on the status line and written
// to standard error.
void SaveScene(const EditorScene& scene, const SceneFolder& folder);
// E: reads and checks both files of the folder first; a damaged or unreadable one, or a missing
// path.dat, leaves the scene exactly as it was and says so. Otherwise the route, the visited
// links, the endpoints and every waypoint go, the obstacles of obs.dat (if there is one) are
// added and the graph of path.dat is taken.
void LoadScene(const EditorScene& scene, const SceneFolder& folder);

// The deepest nesting of key-release waits; a key repeated beyond it acts without waiting again.
inline constexpr int kMaxNestedKeyWaits = 32;
