// The editor program's entry, which the layer's main calls once the back end runs: the program's
// editor over its static scene objects, in the working folder. Before that, the layer's main
// asks the program's answer to its command line (--help, --version), which needs no back end.

#include <cstdio>

#include "editor/editor.h"
#include "editor/editor_command_line.h"
#include "editor/main_window.h"
#include "files/file_io.h"
#include "platform/entry_point.h"

std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
  const std::optional<EditorCommandLineAnswer> answer = AnswerEditorCommandLine(argc, argv);
  if (!answer) return std::nullopt;
  std::fputs(answer->out.c_str(), stdout);
  std::fputs(answer->err.c_str(), stderr);
  return answer->status;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // A file-size limit makes a save fail and undo itself, instead of killing the editor.
  IgnoreFileSizeSignal();
  return RunEditor(instance, showCommand, ProgramEditor());
}
