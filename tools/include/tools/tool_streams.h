#pragma once
// Where a command of the tool writes, and how it ends.

#include <ostream>
#include <string>

// Exit statuses.
inline constexpr int kExitSuccess = 0;
// A damaged, missing or unreadable input, an unknown id, or an output that could not be written.
inline constexpr int kExitFailure = 1;
// The command line itself is wrong.
inline constexpr int kExitUsage = 2;

// Results go to out, errors and progress to err.
struct ToolStreams {
  std::ostream& out;
  std::ostream& err;
};

// Writes "quorvane-cli: message" and a line end to err.
void ReportError(std::ostream& err, const std::string& message);
