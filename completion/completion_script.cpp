// Writes the bash completion of quorvane-cli from the tool's own command line as it parses it:
// its commands, each command's options, and what each option's value is, from its type name
// (FILE, FILE.sqlite and the like offer files, FILE.sqlite only those ending in .sqlite; DIR
// offers folders; a list of words such as detour|unseen|usage offers them; a number, an id or a
// size offers nothing). Usage: quorvane_completion OUTPUT_FILE
#include <CLI/CLI.hpp>
#include <cctype>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli.h"

namespace {

// What completes the value of type: file, file:EXT, dir, words:A B C, or none.
std::string ValueCompletion(const std::string& type) {
  if (type == "FILE" || type == "SCRIPT") return "file";
  if (type.starts_with("FILE.")) return "file:" + type.substr(5);
  if (type == "DIR") return "dir";
  if (!type.empty() && std::islower(static_cast<unsigned char>(type.front()))) {
    // Words to choose from; one with a part to fill in (grid:K) is offered up to it (grid:).
    std::string words;
    std::size_t from = 0;
    while (from <= type.size()) {
      std::size_t to = type.find('|', from);
      if (to == std::string::npos) to = type.size();
      std::string word = type.substr(from, to - from);
      if (const std::size_t colon = word.find(':'); colon != std::string::npos)
        word.resize(colon + 1);
      words += (words.empty() ? "" : " ") + word;
      from = to + 1;
    }
    return "words:" + words;
  }
  return "none";
}

// text in single quotes for the shell.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Command {
  std::string path;  // "" for the tool itself, "study merge" for a command's command
  std::vector<std::string> options;
  std::vector<std::pair<std::vector<std::string>, std::string>> values;  // names, completion
  std::string positional;                                                // its completion
  std::vector<std::string> commands;
};

void Collect(const CLI::App& app, const std::string& path, std::vector<Command>& out) {
  Command c;
  c.path = path;
  for (const CLI::Option* o : app.get_options()) {
    if (!o->nonpositional()) {
      c.positional = ValueCompletion(o->get_type_name());
      continue;
    }
    std::vector<std::string> names;
    for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
    for (const std::string& s : o->get_snames()) names.push_back("-" + s);
    c.options.push_back(names.front());
    if (!o->get_type_name().empty()) c.values.push_back({names, ValueCompletion(o->get_type_name())});
  }
  const std::vector<const CLI::App*> inner = app.get_subcommands({});
  for (const CLI::App* sub : inner) c.commands.push_back(sub->get_name());
  out.push_back(c);
  for (const CLI::App* sub : inner)
    Collect(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), out);
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

constexpr char kFunctions[] = R"(
# Offers what completes a value: file, file:EXT, dir, words:A B C, or none.
_quorvane_cli_offer() {
  case $1 in
    file) _filedir ;;
    file:*) _filedir "${1#file:}" ;;
    dir) _filedir -d ;;
    words:*)
      COMPREPLY=($(compgen -W "${1#words:}" -- "$cur"))
      __ltrim_colon_completions "$cur"
      ;;
  esac
}

_quorvane_cli() {
  local cur prev words cword split
  _init_completion -s || return

  # The command so far: the words that name commands, each value of an option passed over.
  local command= i word
  for ((i = 1; i < cword; i++)); do
    word=${words[i]}
    if [[ $word == -* ]]; then
      [[ $word == *=* ]] && continue
      _quorvane_cli_value "$command" "$word"
      [[ -n $REPLY ]] && ((i++))
      continue
    fi
    _quorvane_cli_commands "$command"
    [[ " $REPLY " == *" $word "* ]] && command=${command:+$command }$word
  done

  if [[ $prev == -* ]]; then
    _quorvane_cli_value "$command" "$prev"
    if [[ -n $REPLY ]]; then
      _quorvane_cli_offer "$REPLY"
      return
    fi
  fi
  $split && return

  if [[ $cur == -* ]]; then
    _quorvane_cli_options "$command"
    COMPREPLY=($(compgen -W "$REPLY" -- "$cur"))
    return
  fi
  _quorvane_cli_commands "$command"
  local commands=$REPLY
  _quorvane_cli_positional "$command"
  COMPREPLY=()
  [[ -n $REPLY ]] && _quorvane_cli_offer "$REPLY"
  [[ -n $commands ]] && COMPREPLY+=($(compgen -W "$commands" -- "$cur"))
  return 0
}
complete -F _quorvane_cli quorvane-cli
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quorvane_completion OUTPUT_FILE\n";
    return 2;
  }
  std::vector<Command> commands;
  VisitCommandLine([&](const CLI::App& app) { Collect(app, "", commands); });

  std::ofstream out(argv[1], std::ios::binary);
  out << "# bash completion for quorvane-cli: its commands, their options, and files, folders or\n"
         "# words for their values. Written by quorvane_completion from the tool's own command\n"
         "# line.\n\n";
  out << "# The options of a command (\"\" the tool itself, \"study merge\" a command's command).\n"
         "_quorvane_cli_options() {\n  case $1 in\n";
  for (const Command& c : commands)
    out << "    " << Quoted(c.path) << ") REPLY=" << Quoted(Joined(c.options)) << " ;;\n";
  out << "    *) REPLY= ;;\n  esac\n}\n\n";
  out << "# What completes the value of option $2 of command $1; nothing for a flag.\n"
         "_quorvane_cli_value() {\n  case \"$1 $2\" in\n";
  for (const Command& c : commands) {
    for (const auto& [names, completion] : c.values) {
      out << "    ";
      for (std::size_t i = 0; i < names.size(); ++i)
        out << (i ? "|" : "") << Quoted((c.path.empty() ? "" : c.path) + " " + names[i]);
      out << ") REPLY=" << Quoted(completion) << " ;;\n";
    }
  }
  out << "    *) REPLY= ;;\n  esac\n}\n\n";
  out << "# What completes a command's other words: its file argument.\n"
         "_quorvane_cli_positional() {\n  case $1 in\n";
  for (const Command& c : commands)
    if (!c.positional.empty())
      out << "    " << Quoted(c.path) << ") REPLY=" << Quoted(c.positional) << " ;;\n";
  out << "    *) REPLY= ;;\n  esac\n}\n\n";
  out << "# The commands of a command.\n_quorvane_cli_commands() {\n  case $1 in\n";
  for (const Command& c : commands)
    if (!c.commands.empty())
      out << "    " << Quoted(c.path) << ") REPLY=" << Quoted(Joined(c.commands)) << " ;;\n";
  out << "    *) REPLY= ;;\n  esac\n}\n";
  out << kFunctions;
  if (!out.flush()) {
    std::cerr << "quorvane_completion: could not write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
