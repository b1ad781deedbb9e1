#pragma once
// The tests' own mounts: a small tmpfs, or a folder shown read-only elsewhere. Mounting needs
// root; a test that needs a mount and runs as another user fails and says why.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Detaches its mount when it goes out of scope, so a failing test leaves no mount behind.
class MountGuard {
 public:
  MountGuard() = default;
  ~MountGuard() {
    if (!dir_.empty()) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  MountGuard(const MountGuard&) = delete;
  MountGuard& operator=(const MountGuard&) = delete;

  // Mounts a tmpfs with options (for example "size=16k,mode=0777") at dir. Returns an empty
  // string or why it failed.
  std::string MountTmpfs(const std::string& dir, const std::string& options) {
    if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      return std::strerror(errno);
    }
    dir_ = dir;
    return "";
  }
  // Shows folder `from` at `to`, read-only. Returns an empty string or why it failed.
  std::string BindReadOnly(const std::string& from, const std::string& to) {
    if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return std::strerror(errno);
    dir_ = to;
    if (::mount(nullptr, to.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      return std::strerror(errno);
    }
    return "";
  }

 private:
  std::string dir_;
};
