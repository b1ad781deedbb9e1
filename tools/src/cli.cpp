#include "tools/cli.h"

#include <iostream>
#include <new>

#include "command_line.h"
#include "version/version.h"

#define TOOL_COMMAND(add) void add(CommandLine& commands);
#include "commands.def"
#undef TOOL_COMMAND

namespace {

constexpr AddCommand kCommands[] = {
#define TOOL_COMMAND(add) add,
#include "commands.def"
#undef TOOL_COMMAND
};

constexpr char kProgram[] = "quorvane-cli";
constexpr char kSummary[] = "Checks, queries, replays, renders and generates the editor's scenes.";

// The whole command line: the program's own flags, then every command.
void AddEverything(CLI::App& app, CommandLine& commands) {
  app.require_subcommand(1, 1);
  std::string version = VersionText(kProgram);
  version.pop_back();  // CLI11 ends the text with a line end of its own
  app.set_version_flag("--version", version, "Print the version and end");
  for (const AddCommand add : kCommands) add(commands);
}

// The command the parse reached: the innermost one given ("study merge"), or none.
std::string ChosenCommand(const CLI::App& app) {
  std::string name;
  for (const CLI::App* at = &app;;) {
    const std::vector<CLI::App*> chosen = at->get_subcommands();
    if (chosen.empty()) return name;
    at = chosen.front();
    name += (name.empty() ? "" : " ") + at->get_name();
  }
}

// Words the parse matched to nothing, the first one first.
std::vector<std::string> Unmatched(const CLI::App& app) {
  return app.remaining(/*recurse=*/true);
}

// A usage error as every other error of the tool reads, with where to look for the right use.
int UsageError(std::ostream& err, const std::string& message, const std::string& command) {
  ReportError(err, message);
  err << "Try '" << kProgram << (command.empty() ? "" : " " + command)
      << " --help' for more information.\n";
  return kExitUsage;
}

// A first word that names no command, an option before any command, or no word at all.
int NoCommand(std::ostream& err, const std::string& word = {}) {
  ReportError(err, (word.empty()               ? std::string("no command given")
                    : word.starts_with("-") ? "unknown option \"" + word + "\""
                                            : "unknown command \"" + word + "\"") +
                       "; see --help for the commands");
  return kExitUsage;
}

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
  CLI::App app{kSummary, kProgram};
  CommandLine commands(app, ToolStreams{out, err}, stderrIsTerminal);
  AddEverything(app, commands);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {  // --help or --version
      app.exit(e, out, err);
      return kExitSuccess;
    }
    const std::string command = ChosenCommand(app);
    // A word that matched nothing is the error, whatever else the parse found missing on the
    // way (a required option of the command it was meant for, say).
    const std::vector<std::string> left = Unmatched(app);
    if (!left.empty()) {
      const std::string& word = left.front();
      if (command.empty()) return NoCommand(err, word);
      if (word.starts_with("-")) {
        return UsageError(err, "unknown option \"" + word + "\" for " + command, command);
      }
      return UsageError(err, "unexpected argument \"" + word + "\" for " + command, command);
    }
    if (command.empty()) return NoCommand(err);
    return UsageError(err, e.what(), command);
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

void VisitCommandLine(const std::function<void(const CLI::App&)>& visit) {
  CLI::App app{kSummary, kProgram};
  CommandLine commands(app, ToolStreams{std::cout, std::cerr}, /*stderrIsTerminal=*/false);
  AddEverything(app, commands);
  visit(app);
}
