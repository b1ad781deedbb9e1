/*
 * Wraps the system calls so that an installed hook can make them fail on demand. Each wrapper
 * names its call to the hook through Intercept, and Through either sets errno and returns the
 * failure value or makes the real call. Close is the exception, since it makes the real call in
 * both cases. The hook is one pointer shared by the whole process, which ScopedSystemCallHook sets
 * and restores.
 */
#include "system_calls.h"

#include <errno.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace sys {

// Null means no hook, and the calls go straight through. It is a plain pointer, so it must not be
// changed while another thread makes these calls.
SystemCallHook* hook = nullptr;

namespace {

// Fails the call with the hook's error, or makes it.
template <typename Result, typename Call>
Result Through(SystemCall call, Result failure, Call&& make) {
  // The hook is asked first, so a call it fails has no effect on the system.
  if (const int error = Intercept(call); error != 0) {
    errno = error;
    return failure;
  }
  return make();
}

}  // namespace

int Open(const char* path, int flags, mode_t mode) {
  return Through(SystemCall::Open, -1, [&] { return ::open(path, flags, mode); });
}

int Close(int fd) {
  const int error = Intercept(SystemCall::Close);
  const int closed = ::close(fd);
  // errno is set after the real close, which could otherwise overwrite it. With a hook error of
  // EIO the descriptor is gone, yet the caller sees -1 and EIO.
  if (error != 0) {
    errno = error;
    return -1;
  }
  return closed;
}

ssize_t Read(int fd, void* to, std::size_t size) {
  return Through(SystemCall::Read, ssize_t{-1}, [&] { return ::read(fd, to, size); });
}

ssize_t Write(int fd, const void* from, std::size_t size) {
  return Through(SystemCall::Write, ssize_t{-1}, [&] { return ::write(fd, from, size); });
}

// Reported as Write, so a hook cannot tell it from a plain write.
ssize_t PWrite(int fd, const void* from, std::size_t size, off_t offset) {
  return Through(SystemCall::Write, ssize_t{-1}, [&] { return ::pwrite(fd, from, size, offset); });
}

int Fsync(int fd) {
  return Through(SystemCall::Fsync, -1, [&] { return ::fsync(fd); });
}

int Fstat(int fd, struct stat* info) {
  return Through(SystemCall::Fstat, -1, [&] { return ::fstat(fd, info); });
}

int Lstat(const char* path, struct stat* info) {
  return Through(SystemCall::Lstat, -1, [&] { return ::lstat(path, info); });
}

// As with readlink itself, no terminating zero is written; the result is the length.
ssize_t Readlink(const char* path, char* to, std::size_t size) {
  return Through(SystemCall::Readlink, ssize_t{-1}, [&] { return ::readlink(path, to, size); });
}

// Plain access would test the real ids, which differ from the effective ones in a set-user-ID
// program.
int AccessWrite(const char* path) {
  return Through(SystemCall::Access, -1,
                 [&] { return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS); });
}

int Flock(int fd, int operation) {
  return Through(SystemCall::Flock, -1, [&] { return ::flock(fd, operation); });
}

int Fchmod(int fd, mode_t mode) {
  return Through(SystemCall::Fchmod, -1, [&] { return ::fchmod(fd, mode); });
}

int Ftruncate(int fd, off_t size) {
  return Through(SystemCall::Ftruncate, -1, [&] { return ::ftruncate(fd, size); });
}

int Rename(const char* from, const char* to) {
  return Through(SystemCall::Rename, -1, [&] { return ::rename(from, to); });
}

// The hook is asked in both builds, so its error comes before the ENOSYS of the fallback.
int Exchange(const char* a, const char* b) {
  return Through(SystemCall::Exchange, -1, [&] {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
#else
    // A C library with no call that swaps two names (the web edition's): the caller keeps the
    // old file another way, as on a file system that cannot swap.
    static_cast<void>(a);
    static_cast<void>(b);
    errno = ENOSYS;
    return -1;
#endif
  });
}

int Link(const char* from, const char* to) {
  return Through(SystemCall::Link, -1, [&] { return ::link(from, to); });
}

int Unlink(const char* path) {
  return Through(SystemCall::Unlink, -1, [&] { return ::unlink(path); });
}

// The cast gives Through a DIR* result type, which a bare nullptr would not.
DIR* OpenFolder(const char* path) {
  return Through(SystemCall::OpenFolder, static_cast<DIR*>(nullptr),
                 [&] { return ::opendir(path); });
}

}  // namespace sys

// The switch has no default, so a compiler can warn when a new enumerator lacks a name. A value
// outside the enumeration gives "?".
const char* SystemCallName(SystemCall call) {
  switch (call) {
    case SystemCall::Open: return "open";
    case SystemCall::Close: return "close";
    case SystemCall::Read: return "read";
    case SystemCall::Write: return "write";
    case SystemCall::Fsync: return "fsync";
    case SystemCall::Fstat: return "fstat";
    case SystemCall::Lstat: return "lstat";
    case SystemCall::Readlink: return "readlink";
    case SystemCall::Access: return "access";
    case SystemCall::Flock: return "flock";
    case SystemCall::Fchmod: return "fchmod";
    case SystemCall::Ftruncate: return "ftruncate";
    case SystemCall::Rename: return "rename";
    case SystemCall::Exchange: return "exchange";
    case SystemCall::Link: return "link";
    case SystemCall::Unlink: return "unlink";
    case SystemCall::OpenFolder: return "opendir";
  }
  return "?";
}

// Saves the current hook before replacing it, so scopes can nest: with B inside A, the end of B
// brings back A. They must end in reverse order, and the hook must outlive its scope.
ScopedSystemCallHook::ScopedSystemCallHook(SystemCallHook& hook) : previous_(sys::hook) {
  sys::hook = &hook;
}

ScopedSystemCallHook::~ScopedSystemCallHook() { sys::hook = previous_; }
