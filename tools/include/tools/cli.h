#pragma once
// The tool's command line: one command with its options, then the command's run.

#include <functional>
#include <ostream>

namespace CLI {
class App;
}

// Parses argv and runs the command it names; returns the exit status. Help and the version go
// to out, usage errors (status 2) to err. stderrIsTerminal allows progress bars on err.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool stderrIsTerminal);

// Hands visit the tool's command line as RunCli parses it, every command added with its
// options: the manual page and the shell completion are written from it.
void VisitCommandLine(const std::function<void(const CLI::App&)>& visit);
