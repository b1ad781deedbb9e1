#pragma once
// The seam over the system calls that the file functions make to save and load. A test installs
// a hook that sees every call before it is made: to count them, or to fail one with an error of
// its choosing. Without a hook each call costs one test of a pointer.

#include <cstddef>

enum class SystemCall {
  Open,
  Close,
  Read,
  Write,
  Fsync,
  Fstat,
  Lstat,
  Readlink,
  Access,
  Flock,
  Fchmod,
  Ftruncate,
  Rename,
  Exchange,  // two names swapped in one step
  Link,
  Unlink,
  OpenFolder,
};

inline constexpr std::size_t kSystemCallKinds = static_cast<std::size_t>(SystemCall::OpenFolder) + 1;

// The call's name, as in "open" or "rename".
const char* SystemCallName(SystemCall call);

class SystemCallHook {
 public:
  virtual ~SystemCallHook() = default;
  // Called before each call: 0 to make it, or the errno it is to fail with instead.
  virtual int Before(SystemCall call) = 0;
};

// Sends every call of the file functions to hook while the guard lives (one at a time; not for
// use from several threads).
class ScopedSystemCallHook {
 public:
  explicit ScopedSystemCallHook(SystemCallHook& hook);
  ~ScopedSystemCallHook();
  ScopedSystemCallHook(const ScopedSystemCallHook&) = delete;
  ScopedSystemCallHook& operator=(const ScopedSystemCallHook&) = delete;

 private:
  SystemCallHook* previous_;
};
