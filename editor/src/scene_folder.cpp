/*
 * Joins file names to the folder's path, leaving them bare for ".".
 */
#include "editor/scene_folder.h"

#include <filesystem>

std::string SceneFolder::FilePath(const std::string& name) const {
  if (path_ == ".") return name;
  return (std::filesystem::path(path_) / name).string();
}
