#pragma once
// The editor's keys and clicks, and its save and load. Each acts on the scene it is given (and
// the folder, for the files).

#include <cstdint>

#include "editor/editor_scene.h"
#include "editor/scene_folder.h"
#include "platform/window_system.h"

// Polls O, P, S, V, W, E in that order, acts on the first that is down, waits for its release
// (dispatching the messages that arrive meanwhile) and returns true: the caller repaints window.
// False when none is down. The key-down event's own key is not looked at.
//
// A key-down dispatched during that wait enters again and acts the same way, and its wait runs
// as if nested inside the running one: the newest wait ends first, and as each ends on top of
// another, window is repainted, as the caller of a nested call would on its return. The running
// wait keeps the newer ones itself, so such a call returns false (nothing to repaint yet) and
// the stack does not grow however long a key is held. Beyond kMaxNestedKeyWaits waits a key
// acts without waiting and the call returns true.
bool HandleKeyDown(HWND window, const EditorScene& scene, const SceneFolder& folder);

// A left or right click at the client position (x, y), acting as the current mode says.
void HandleLeftClick(std::int32_t x, std::int32_t y, const EditorScene& scene);
void HandleRightClick(std::int32_t x, std::int32_t y, const EditorScene& scene);

// W: saves path.dat and obs.dat into the folder, both or neither; what did not go as planned
// (neither file changed, or a file rewritten in place) is shown on the status line and written
// to standard error.
void SaveScene(const EditorScene& scene, const SceneFolder& folder);
// What the platform reports when the place that keeps the files (a browser's storage, behind
// the folder) did not keep what a save wrote: the text is shown on the status line, as a failed
// save's message is, and written to standard error.
void ReportFilesNotKept(const EditorScene& scene, const char* text);
// E: reads and checks both files of the folder first; a damaged or unreadable one, or a missing
// path.dat, leaves the scene exactly as it was and says so. Otherwise the route, the visited
// links, the endpoints and every waypoint go, the obstacles of obs.dat (if there is one) are
// added and the graph of path.dat is taken.
void LoadScene(const EditorScene& scene, const SceneFolder& folder);
