#pragma once

#include <string>
#include <utility>

// The scene files' names in an editor's folder.
inline constexpr char kGraphFileName[] = "path.dat";
inline constexpr char kObstacleFileName[] = "obs.dat";

// The folder where an editor saves its scene (W) and loads it from (E): the working folder "."
// unless another is given, which may be any folder the file readers and writers reach (in a
// browser, one kept in the browser's storage).
class SceneFolder {
 public:
  SceneFolder() = default;
  explicit SceneFolder(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  // The path of the file called name in the folder; in the working folder, name alone.
  std::string FilePath(const std::string& name) const;

 private:
  std::string path_ = ".";
};
