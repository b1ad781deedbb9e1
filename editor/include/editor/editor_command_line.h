#pragma once
// The editor's command line. The editor takes no file or setting on it: its scene is obs.dat and
// path.dat of the folder it starts in. It answers --help and --version and ends, before any
// window opens (so they need no display); anything else is a usage error.

#include <optional>
#include <string>

// One option, as --help and the manual page list it.
struct EditorOption {
  const char* names;
  const char* description;
};

inline constexpr EditorOption kEditorOptions[] = {
    {"-h, --help", "Print this help and end"},
    {"--version", "Print the version and the commit the program was built from, and end"},
};

// What the editor is, in the words of --help and the manual page's NAME line.
inline constexpr char kEditorSummary[] =
    "an interactive editor for route planning over a hand-built waypoint graph";

// What the command line asks for, when it asks for something: the exit status, with the text for
// standard output and for standard error.
struct EditorCommandLineAnswer {
  int status = 0;
  std::string out;
  std::string err;
};

// The answer to args (the words after the program's name), or nothing when there are none and the
// window is to open: --help or --version give their text and status 0; any other word is named as
// unknown, with status 2.
std::optional<EditorCommandLineAnswer> AnswerEditorCommandLine(int argc, const char* const* argv);
