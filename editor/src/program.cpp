// The editor program. The layer's main asks AnswerCommandLine first, then starts the back end and
// calls WinMain, which is in main_window.cpp.
#include <cstdio>

#include "editor/editor_command_line.h"
#include "platform/entry_point.h"

std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
  const std::optional<EditorCommandLineAnswer> answer = AnswerEditorCommandLine(argc, argv);
  if (!answer) return std::nullopt;
  std::fputs(answer->out.c_str(), stdout);
  std::fputs(answer->err.c_str(), stderr);
  return answer->status;
}
