#pragma once
// Temporary folders, byte helpers and mounts for the file tests. Every test case works in a
// folder of its own, so cases can run in parallel.

#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mount_guard.h"

// A fresh folder under the system's temporary folder (or under another), removed with everything
// in it.
class TestFolder {
 public:
  explicit TestFolder(const std::filesystem::path& under = std::filesystem::temp_directory_path()) {
    std::string pattern = (under / "quorvane-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  std::string operator/(const std::string& name) const { return path + "/" + name; }

  std::string path;
};


// The names in a folder, hidden ones included.
inline std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

inline unsigned PermissionBits(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0xFFFFFFFFu;
  return info.st_mode & 07777;
}

// Runs save in a child process that cannot create files in root-owned folders (as root it
// becomes the user nobody), after prepare (for limits of its own), and hands back its result.
inline FileResult SaveAsAnotherUser(const std::function<FileResult()>& save,
                                    const std::function<void()>& prepare = nullptr) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {FileStatus::FailedIo, "pipe failed", -1};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    if (RunningAsRoot() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(3);
    }
    if (prepare) prepare();
    const FileResult result = save();
    const std::string out = std::to_string(static_cast<int>(result.status)) + "\n" + result.message;
    if (::write(pipeFds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(4);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string in;
  char chunk[256];
  for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
    in.append(chunk, static_cast<std::size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {FileStatus::FailedIo, "the child process failed: " + std::to_string(status), -1};
  }
  const std::size_t newline = in.find('\n');
  return {static_cast<FileStatus>(std::stoi(in.substr(0, newline))), in.substr(newline + 1), -1};
}
