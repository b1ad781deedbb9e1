/*
 * Decides whether the command line is answered with text or the editor should run. No arguments
 * yields nullopt; anything else yields an answer holding a code, 0 for help or version and 2 for a
 * usage error, with the text in the second field or the error message in the third.
 */
#include "editor/editor_command_line.h"

#include <algorithm>
#include <cstring>

#include "version/version.h"

namespace {

constexpr char kProgram[] = "quorvane";

std::string HelpText() {
  std::string text = std::string("Usage: ") + kProgram + " [--help | --version]\n\nQuorvane is " +
                     kEditorSummary +
                     ".\nIt opens a window; W saves the scene to obs.dat and path.dat in the folder "
                     "it was started in,\nand E loads them. The keys and the mouse: man quorvane.\n"
                     "\nOptions:\n";
  // The longest names set the column: with a longest of 12 characters, names of 9 get 12 - 9 + 2 =
  // 5 spaces.
  std::size_t width = 0;
  for (const EditorOption& o : kEditorOptions) width = std::max(width, std::strlen(o.names));
  for (const EditorOption& o : kEditorOptions) {
    text += "  " + std::string(o.names) + std::string(width - std::strlen(o.names) + 2, ' ') +
            o.description + "\n";
  }
  return text;
}

EditorCommandLineAnswer UsageError(const std::string& message) {
  return {2, "",
          std::string(kProgram) + ": " + message + "\nTry '" + kProgram +
              " --help' for more information.\n"};
}

}  // namespace

std::optional<EditorCommandLineAnswer> AnswerEditorCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  // A null argument is read as an empty word, which falls through to the unexpected argument
  // error.
  const std::string word = argv[1] != nullptr ? argv[1] : "";
  if (word == "-h" || word == "--help") {
    if (argc > 2) return UsageError("--help takes nothing after it");
    return EditorCommandLineAnswer{0, HelpText(), ""};
  }
  if (word == "--version") {
    if (argc > 2) return UsageError("--version takes nothing after it");
    return EditorCommandLineAnswer{0, VersionText(kProgram), ""};
  }
  // Tested after the known options, since they start with a dash too.
  if (word.starts_with("-")) return UsageError("unknown option \"" + word + "\"");
  return UsageError("unexpected argument \"" + word +
                    "\": the editor's scene is obs.dat and path.dat of the folder it starts in");
}
