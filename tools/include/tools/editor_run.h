#pragma once
// Runs an editor, window, message loop and all, on the headless back end.

#include "editor/editor.h"
#include "platform/headless_backend.h"
#include "tools/client_size.h"

class EditorRun {
 public:
  // Runs editor over script, on a headless screen where a window of any client size the tool
  // allows fits, and returns the status that WinMain would. The editor's scene and folder are
  // the only ones it acts on. During the run, script steps can reach the back end through
  // Backend() (the main window is its surface 0).
  int Run(HeadlessScript script, Editor& editor);

  HeadlessBackend& Backend() { return *backend_; }

 private:
  HeadlessBackend* backend_ = nullptr;
};
