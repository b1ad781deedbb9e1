#include "tools/editor_run.h"

#include "editor/main_window.h"
#include "platform/entry_point.h"
#include "platform/menu_bar.h"

int EditorRun::Run(HeadlessScript script, Editor& editor) {
  HeadlessOptions options;
  // A window as large as the tool allows still fits on the screen.
  options.screenWidth = kMaxClientSide;
  options.screenHeight = kMaxClientSide + kMenuBarHeight;
  HeadlessBackend backend(std::move(script), options);
  backend_ = &backend;
  backend.Start();
  const int status = RunEditor(ProgramInstance(), SW_SHOWDEFAULT, editor);
  backend.Stop();
  backend_ = nullptr;
  return status;
}
