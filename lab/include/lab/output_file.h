#pragma once
// An output file that appears whole or not at all. Its bytes are first written to a scratch file
// in the temporary folder ($TMPDIR, else /tmp) by whatever makes them (SQLite by its path, the CSV
// writer); Commit then saves them over the final name through files/' save, with its guarantees
// (the target checked first, a temporary file beside it, swapped in, the old file kept on any
// failure). The scratch file is removed either way, so a failed run leaves any old file as it was.

#include <memory>
#include <string>

class OutputFile {
 public:
  // Makes the scratch file; nothing when it cannot be made (error says why).
  static std::unique_ptr<OutputFile> Create(const std::string& path, std::string& error);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where to write until Commit.
  const std::string& TemporaryPath() const { return scratch_; }
  const std::string& Path() const { return path_; }
  // Saves the scratch file's bytes as the final file.
  bool Commit(std::string& error);

 private:
  OutputFile(std::string path, std::string scratch)
      : path_(std::move(path)), scratch_(std::move(scratch)) {}
  std::string path_;
  std::string scratch_;
};
