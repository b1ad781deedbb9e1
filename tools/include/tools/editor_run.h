#pragma once
// Runs the editor itself, WinMain and all, on the headless back end.

#include "platform/headless_backend.h"

// The editor's client area on the headless screen when a run sets no size.
inline constexpr LONG kDefaultClientWidth = 800;
inline constexpr LONG kDefaultClientHeight = 600;
// The largest client area the tool asks for, either way.
inline constexpr LONG kMaxClientSide = 4096;

class EditorRun {
 public:
  // Runs WinMain over script from the scene objects' start-up state and returns its status; the
  // scene objects are reset again afterwards. During the run, script steps can reach the back
  // end through Backend() (the main window is its surface 0).
  int Run(HeadlessScript script);

  HeadlessBackend& Backend() { return *backend_; }

 private:
  HeadlessBackend* backend_ = nullptr;
};
