/*
 * Joins a program's name and version, adding the build's commit when one exists.
 */
#include <string>

#include "version/version.h"

std::string VersionText(const std::string& program) {
  std::string text = program + " " + kProjectVersion + "\n";
  const std::string commit = BuildCommit();
  if (!commit.empty()) text += "built from commit " + commit + "\n";
  return text;
}
