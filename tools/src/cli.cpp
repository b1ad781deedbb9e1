#include "tools/cli.h"

#include <new>

#include "command_line.h"

#define TOOL_COMMAND(add) void add(CommandLine& commands);
#include "commands.def"
#undef TOOL_COMMAND

namespace {

constexpr AddCommand kCommands[] = {
#define TOOL_COMMAND(add) add,
#include "commands.def"
#undef TOOL_COMMAND
};

}  // namespace

CLI::App& CommandLine::AddCommand(const std::string& name, const std::string& description,
                                  std::function<int()> run) {
  CLI::App* command = app_.add_subcommand(name, description);
  commands_.push_back({command, std::move(run)});
  return *command;
}

CLI::App& CommandLine::AddSubcommand(CLI::App& parent, const std::string& name,
                                     const std::string& description, std::function<int()> run) {
  CLI::App* command = parent.add_subcommand(name, description);
  commands_.push_back({command, std::move(run)});
  return *command;
}

int CommandLine::RunChosen() const {
  // A subcommand is added after its parent, and both read as parsed when it is given.
  for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
    if (it->app->parsed()) return it->run();
  }
  return kExitUsage;  // not reached: the parse requires one command
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool stderrIsTerminal) {
  CLI::App app{"Checks, queries, replays, renders and generates the editor's scenes.",
               "quorvane-cli"};
  app.require_subcommand(1, 1);
  CommandLine commands(app, ToolStreams{out, err}, stderrIsTerminal);
  for (const AddCommand add : kCommands) add(commands);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A first word that names no command is left over; say so by its name rather than asking
    // for a command.
    const std::vector<std::string> left = app.remaining();
    if (app.get_subcommands().empty() && !left.empty()) {
      const bool option = left.front().starts_with("-");
      ReportError(err, std::string(option ? "unknown option \"" : "unknown command \"") +
                           left.front() + "\"; see --help for the commands");
      return kExitUsage;
    }
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitSuccess : kExitUsage;
  }
  // An allocation failure ends the command with a message: every command writes its files only
  // once its work is done, so nothing half-made is left.
  try {
    return commands.RunChosen();
  } catch (const std::bad_alloc&) {
    ReportError(err, "out of memory: the command stopped and wrote nothing");
    return kExitFailure;
  }
}
