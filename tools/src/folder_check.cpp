/*
 * Passes on a folder check's result and reports its failure on err.
 */
#include "tools/folder_check.h"

#include "lab/folder_check.h"
#include "tools/tool_streams.h"

bool CheckFolder(const std::string& folder, std::ostream& err) {
  std::string error;
  // The std::string argument selects the other overload, so this call does not recurse.
  if (CheckFolder(folder, error)) return true;
  ReportError(err, error);
  return false;
}
