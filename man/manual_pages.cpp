// Writes the manual pages quorvane(1) and quorvane-cli(1): the prose of each comes from its
// template beside this file, the options from the programs' own definitions (the editor's table
// of options, the tool's command line as it parses it), so a page never lists an option the
// program lacks. Usage: quorvane_manual_pages TEMPLATE_FOLDER OUTPUT_FOLDER
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_command_line.h"
#include "tools/cli.h"
#include "version/project_version.h"

namespace {

// text for roff: backslashes escaped, and every dash of an option (a dash after a space, a
// bracket, a comma or another dash, or at the start; every dash when all) a minus sign, as man
// pages write them, so that a command copied from the page runs.
std::string Roff(const std::string& text, bool all = false) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char before = i == 0 ? ' ' : text[i - 1];
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (all || std::isspace(static_cast<unsigned char>(before)) || before == '(' ||
                            before == '[' || before == ',' || before == '-' || before == '|' ||
                            before == '/' || (i + 1 < text.size() && text[i + 1] == '-'))) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// A word set in bold (an option or a command), and one in italics (what the user fills in).
std::string Bold(const std::string& text) { return "\\fB" + Roff(text, true) + "\\fR"; }
std::string Italic(const std::string& text) { return "\\fI" + Roff(text, true) + "\\fR"; }

// An option's names, as "-o, --output".
std::string Names(const CLI::Option& o) {
  std::string names;
  for (const std::string& s : o.get_snames()) names += (names.empty() ? "" : ", ") + Bold("-" + s);
  for (const std::string& l : o.get_lnames()) names += (names.empty() ? "" : ", ") + Bold("--" + l);
  return names;
}

// Whether the option takes a value: a flag has no type name.
bool TakesValue(const CLI::Option& o) { return !o.get_type_name().empty(); }

// The option with its value, as the synopsis shows it: "--db FILE.sqlite" (by its short name
// where it has one: "-o FILE.png"), or "FILE.json" for a positional one, with "..." where it
// takes several.
std::string Usage(const CLI::Option& o) {
  std::string usage;
  if (o.nonpositional()) {
    usage = Bold(o.get_snames().empty() ? "--" + o.get_lnames().front()
                                        : "-" + o.get_snames().front());
    if (TakesValue(o)) usage += " " + Italic(o.get_type_name());
  } else {
    usage = Italic(o.get_type_name());
  }
  if (o.get_expected_max() > 1) usage += " ...";
  return o.get_required() ? usage : "[" + usage + "]";
}

// The options of a command that the page lists: all but --help, which every command has.
std::vector<const CLI::Option*> Listed(const CLI::App& command) {
  return command.get_options(
      [&](const CLI::Option* o) { return o != command.get_help_ptr(); });
}

// "Needs --seed; not with --pairs, --pairs-file." for an option that has such rules.
std::string Rules(const CLI::Option& o) {
  const auto names = [](const std::set<CLI::Option*>& options) {
    std::vector<std::string> sorted;
    for (const CLI::Option* other : options) sorted.push_back(other->get_name());
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const std::string& n : sorted) text += (text.empty() ? "" : ", ") + Bold(n);
    return text;
  };
  std::string rules;
  if (!o.get_needs().empty()) rules += "Only with " + names(o.get_needs());
  if (!o.get_excludes().empty())
    rules += (rules.empty() ? "Not with " : "; not with ") + names(o.get_excludes());
  return rules.empty() ? rules : rules + ".";
}

// A command's part of the COMMANDS section, then its own commands' (study merge).
void WriteCommand(std::ostream& out, const CLI::App& command, const std::string& path) {
  out << ".SS \"" << Roff(path) << "\"\n";
  out << Bold("quorvane-cli " + path);
  for (const CLI::Option* o : Listed(command)) out << " " << Usage(*o);
  const std::vector<const CLI::App*> inner = command.get_subcommands({});
  for (const CLI::App* sub : inner) out << " [" << Bold(sub->get_name()) << " ...]";
  out << "\n.PP\n" << Roff(command.get_description()) << ".\n";
  for (const CLI::Option* o : Listed(command)) {
    out << ".TP\n" << (o->nonpositional() ? Names(*o) : Italic(o->get_type_name()));
    if (o->nonpositional() && TakesValue(*o)) out << " " << Italic(o->get_type_name());
    out << "\n" << Roff(o->get_description()) << "." << (o->get_required() ? " Required." : "");
    if (const std::string rules = Rules(*o); !rules.empty()) out << " " << rules;
    out << "\n";
  }
  for (const CLI::App* sub : inner) WriteCommand(out, *sub, path + " " + sub->get_name());
}

std::string ToolCommands() {
  std::ostringstream out;
  VisitCommandLine([&](const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands({})) {
      WriteCommand(out, *command, command->get_name());
    }
  });
  return out.str();
}

std::string ToolCommandList() {
  std::string list;
  VisitCommandLine([&](const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands({}))
      list += (list.empty() ? "" : ", ") + Bold(command->get_name());
  });
  return list;
}

std::string EditorOptions() {
  std::string out;
  for (const EditorOption& o : kEditorOptions) {
    std::string names, name;
    std::istringstream words(o.names);
    while (std::getline(words, name, ',')) {
      name.erase(0, name.find_first_not_of(' '));
      names += (names.empty() ? "" : ", ") + Bold(name);
    }
    out += ".TP\n" + names + "\n" + Roff(o.description) + ".\n";
  }
  return out;
}

bool Replace(std::string& text, const std::string& marker, const std::string& with) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return false;
  text.replace(at, marker.size(), with);
  return true;
}

bool WritePage(const std::string& from, const std::string& to,
               const std::vector<std::pair<std::string, std::string>>& fills) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    std::cerr << "quorvane_manual_pages: could not read " << from << "\n";
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const auto& [marker, with] : fills) {
    bool any = false;
    while (Replace(text, marker, with)) any = true;
    if (!any) {
      std::cerr << "quorvane_manual_pages: " << from << " has no " << marker << "\n";
      return false;
    }
  }
  std::ofstream out(to, std::ios::binary);
  out << text;
  if (!out.flush()) {
    std::cerr << "quorvane_manual_pages: could not write " << to << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quorvane_manual_pages TEMPLATE_FOLDER OUTPUT_FOLDER\n";
    return 2;
  }
  const std::string templates = argv[1], output = argv[2];
  const std::string version = std::string("quorvane ") + kProjectVersion;
  const bool written =
      WritePage(templates + "/quorvane.1.in", output + "/quorvane.1",
                {{"@VERSION@", version},
                 {"@SUMMARY@", Roff(kEditorSummary)},
                 {"@OPTIONS@", EditorOptions()}}) &&
      WritePage(templates + "/quorvane-cli.1.in", output + "/quorvane-cli.1",
                {{"@VERSION@", version},
                 {"@COMMAND_LIST@", ToolCommandList()},
                 {"@COMMANDS@", ToolCommands()}});
  return written ? 0 : 1;
}
