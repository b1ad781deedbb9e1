#pragma once
// The tool's command line as each command sees it. A command has a file of its own with a
// function that adds it: its subcommand, its options (of the kinds in option_kinds.h) and its
// run. The functions are listed in commands.def, one line each.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "tools/tool_streams.h"

class CommandLine {
 public:
  CommandLine(CLI::App& app, ToolStreams streams, bool stderrIsTerminal)
      : app_(app), streams_(streams), stderrIsTerminal_(stderrIsTerminal) {}

  // A new command: the subcommand that its options are added to, and what running it does. The
  // run is called once the whole command line is parsed and checked, with every option's value
  // in place, and gives the exit status.
  CLI::App& AddCommand(const std::string& name, const std::string& description,
                       std::function<int()> run);

  // A command of a command (such as `study merge`): parent is a command added before. When it is
  // given, its own run is chosen, not its parent's.
  CLI::App& AddSubcommand(CLI::App& parent, const std::string& name,
                          const std::string& description, std::function<int()> run);

  ToolStreams Streams() const { return streams_; }
  // Whether err is a terminal, where progress bars may be drawn.
  bool StderrIsTerminal() const { return stderrIsTerminal_; }

  // The run of the command the parse chose (exactly one is required): the innermost one given.
  int RunChosen() const;

 private:
  struct Command {
    CLI::App* app;
    std::function<int()> run;
  };

  CLI::App& app_;
  ToolStreams streams_;
  bool stderrIsTerminal_;
  std::vector<Command> commands_;
};

// A function that adds one command.
using AddCommand = void (*)(CommandLine& commands);
