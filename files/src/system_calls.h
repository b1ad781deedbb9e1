#pragma once
// The system calls of the file functions, each through the seam of files/system_calls.h. Each
// returns what the call returns, or fails as the call would (-1 and errno) when a hook says so.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>

#include "files/system_calls.h"

namespace sys {

extern SystemCallHook* hook;

// 0, or the error the hook wants the call to fail with.
inline int Intercept(SystemCall call) { return hook == nullptr ? 0 : hook->Before(call); }

int Open(const char* path, int flags, mode_t mode = 0);
// The descriptor is closed whatever the hook says; its error is then what close reports.
int Close(int fd);
ssize_t Read(int fd, void* to, std::size_t size);
ssize_t Write(int fd, const void* from, std::size_t size);
ssize_t PWrite(int fd, const void* from, std::size_t size, off_t offset);
int Fsync(int fd);
int Fstat(int fd, struct stat* info);
int Lstat(const char* path, struct stat* info);
ssize_t Readlink(const char* path, char* to, std::size_t size);
// Whether this user may write path (by the effective ids).
int AccessWrite(const char* path);
int Flock(int fd, int operation);
int Fchmod(int fd, mode_t mode);
int Ftruncate(int fd, off_t size);
int Rename(const char* from, const char* to);
// Swaps two existing names in one step; EINVAL where the file system cannot.
int Exchange(const char* a, const char* b);
int Link(const char* from, const char* to);
int Unlink(const char* path);
DIR* OpenFolder(const char* path);

}  // namespace sys
