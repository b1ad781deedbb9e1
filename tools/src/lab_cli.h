#pragma once
// The lab's commands on the tool's command line: compare, study and study merge.

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>

#include "tools/tool_streams.h"

class LabCli {
 public:
  // Adds the commands to app.
  LabCli(CLI::App& app, ToolStreams streams, bool stderrIsTerminal);
  ~LabCli();
  // After parsing: the status of the lab command that was given, or nothing when none was.
  std::optional<int> RunParsed();

 private:
  struct Commands;
  std::unique_ptr<Commands> commands_;
};
