#pragma once
// The tool's command line: one command with its options, then the command's run.

#include <ostream>

// Parses argv and runs the command it names; returns the exit status. Help goes to out,
// usage errors (status 2) to err. stderrIsTerminal allows progress bars on err.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool stderrIsTerminal);
