#pragma once
// A folder where a file of more than a few KB cannot be written: a tmpfs of that size mounted on
// it when the test runs as root, otherwise a file-size limit held while the test's save runs.
// Either way a save into it fails part-way, as on a full disk.

#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "tests/support/mount_guard.h"

class SmallDisk {
 public:
  // folder must exist; bytes is what the disk (or the limit) holds.
  SmallDisk(const std::string& folder, std::size_t bytes) : bytes_(bytes) {
    if (!RunningAsRoot()) return;
    const std::string why =
        mount_.MountTmpfs(folder, "size=" + std::to_string(bytes) + ",mode=0777");
    if (!why.empty()) {
      error_ = "cannot mount a tmpfs: " + why;
      return;
    }
    mounted_ = true;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Empty, or why the disk could not be made (the test then fails).
  const std::string& Error() const { return error_; }
  bool Mounted() const { return mounted_; }
  // The system's words for the failed write: a full tmpfs, or a write beyond the limit.
  const char* Reason() const { return mounted_ ? "No space left on device" : "File too large"; }

  // Runs save with the disk full beyond its size: as it is on the tmpfs, or under a file-size
  // limit of that size (with SIGXFSZ ignored, so the write fails instead of killing the test).
  template <typename Save>
  auto Full(Save save) {
    if (mounted_) return save();
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const rlimit limit{bytes_, old.rlim_max};
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto result = save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    return result;
  }

 private:
  MountGuard mount_;
  rlim_t bytes_;
  bool mounted_ = false;
  std::string error_;
};
