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

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return (std::filesystem::path(folder) / name).string();
}
