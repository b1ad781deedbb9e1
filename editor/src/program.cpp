// The editor program's entry, which the layer's main calls once the back end runs: the program's
// editor over its static scene objects, in the working folder.

#include "editor/editor.h"
#include "editor/main_window.h"
#include "files/file_io.h"
#include "platform/entry_point.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // A file-size limit makes a save fail and undo itself, instead of killing the editor.
  IgnoreFileSizeSignal();
  return RunEditor(instance, showCommand, ProgramEditor());
}
