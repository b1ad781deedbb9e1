/*
 * Prefixes an error message with the tool's name and ends the line.
 */
#include "tools/tool_streams.h"

#include <string>

void ReportError(std::ostream& err, const std::string& message) {
  err << "quorvane-cli: " << message << '\n';
}
