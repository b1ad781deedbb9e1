#include "tools/editor_run.h"

#include "editor/scene_objects.h"
#include "platform/entry_point.h"
#include "platform/menu_bar.h"

int EditorRun::Run(HeadlessScript script) {
  ResetSceneObjects();
  HeadlessOptions options;
  // A window as large as the tool allows still fits on the screen.
  options.screenWidth = kMaxClientSide;
  options.screenHeight = kMaxClientSide + kMenuBarHeight;
  HeadlessBackend backend(std::move(script), options);
  backend_ = &backend;
  backend.Start();
  char commandLine[] = "";
  const int status = WinMain(ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
  backend.Stop();
  backend_ = nullptr;
  ResetSceneObjects();
  return status;
}
