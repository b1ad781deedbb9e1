/*
 * Accepts an existing folder silently, else reports whether the path is something else or missing;
 * with an error_code, filesystem failures don't throw.
 */
#include "tools/folder_check.h"

#include <filesystem>

#include "tools/tool_streams.h"

bool CheckFolder(const std::string& folder, std::ostream& err) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  ReportError(err, folder + (std::filesystem::exists(folder, error) ? " is not a folder"
                                                                    : ": no such folder"));
  return false;
}
