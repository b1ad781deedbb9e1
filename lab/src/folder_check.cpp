/*
 * Tests that a path is a directory; error is written only when the answer is false.
 */
#include "lab/folder_check.h"

#include <filesystem>

bool CheckFolder(const std::string& folder, std::string& error) {
  std::error_code failed;
  if (std::filesystem::is_directory(folder, failed)) return true;
  error = folder + (std::filesystem::exists(folder, failed) ? " is not a folder" : ": no such folder");
  return false;
}
