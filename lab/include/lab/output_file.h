#pragma once
// An output file that appears whole or not at all: written under a temporary name in the same
// folder, then synced and renamed over the final name by Commit. Dropped (the temporary file
// removed) when it is not committed, so a failed run leaves any old file as it was.

#include <memory>
#include <string>

class OutputFile {
 public:
  // Makes the temporary file; nothing when it cannot be made (error says why).
  static std::unique_ptr<OutputFile> Create(const std::string& path, std::string& error);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where to write until Commit.
  const std::string& TemporaryPath() const { return temporary_; }
  const std::string& Path() const { return path_; }
  // Syncs the temporary file and renames it over the final name.
  bool Commit(std::string& error);

 private:
  OutputFile(std::string path, std::string temporary) : path_(std::move(path)), temporary_(std::move(temporary)) {}
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};
