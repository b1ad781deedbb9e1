#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

FileResult SaveFailed(const std::string& path, int error, const char* detail = nullptr) {
  std::string message = "could not save " + path + ": " + ErrorText(error);
  if (detail != nullptr) message += std::string(" (") + detail + ")";
  return {FileStatus::FailedIo, message, -1};
}

// Closes a descriptor when it goes out of scope, unless it was released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; returns 0 or the error.
  int Close() {
    if (fd_ < 0) return 0;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The folder part of path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from path to the file they end at, which need not exist yet.
// Returns 0 or the error.
int ResolveLinks(const std::string& path, std::string& resolved) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      resolved = current;
      return 0;
    }
    if (!S_ISLNK(info.st_mode)) {
      resolved = current;
      return 0;
    }
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    for (;;) {
      const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
      if (length < 0) return errno;
      if (static_cast<std::size_t>(length) < target.size()) {
        target.resize(static_cast<std::size_t>(length));
        break;
      }
      target.resize(target.size() * 2);
    }
    if (target.empty()) return ENOENT;
    const bool relative = target.front() != '/' && current.find('/') != std::string::npos;
    current = relative ? FolderOf(current) + "/" + target : target;
  }
  return ELOOP;
}

// Writes all of bytes at the descriptor's position. Returns 0 or the error.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

// Makes a new file beside target, named after it, with the mode a newly created file gets.
// Returns the descriptor, or -1 with errno set.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& tempPath) {
  static std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    tempPath = folder + "/." + name + suffix + ".tmp";
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Rewrites the existing file at path with bytes. Space is reserved first, so a full disk is
// found before the old contents are touched.
FileResult WriteInPlace(const std::string& shownPath, const std::string& path,
                        std::span<const std::uint8_t> bytes, int tempError) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (file.get() < 0) return SaveFailed(shownPath, tempError);
  const auto size = static_cast<off_t>(bytes.size());
  if (size > 0 && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    return SaveFailed(shownPath, errno);
  }
  const char* const damage = "it was being written in place and may now be incomplete";
  if (int error = WriteAll(file.get(), bytes); error != 0) {
    return SaveFailed(shownPath, error, damage);
  }
  if (::ftruncate(file.get(), size) != 0) return SaveFailed(shownPath, errno, damage);
  if (::fsync(file.get()) != 0) return SaveFailed(shownPath, errno, damage);
  if (int error = file.Close(); error != 0) return SaveFailed(shownPath, error, damage);
  return {FileStatus::WrittenInPlace,
          shownPath +
              " was written in place, without atomic replace: no temporary file could "
              "be made in its folder (" +
              ErrorText(tempError) + ")",
          -1};
}

}  // namespace

FileResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {FileStatus::Missing, path + " is missing", -1};
    return {FileStatus::FailedIo, "could not read " + path + ": " + ErrorText(error), -1};
  }
  struct stat info {};
  if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      bytes.clear();
      return {FileStatus::FailedIo, "could not read " + path + ": " + ErrorText(error), -1};
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return {};
}

FileResult ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string target;
  if (int error = ResolveLinks(path, target); error != 0) return SaveFailed(path, error);
  const std::string folder = FolderOf(target);

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;

  std::string tempPath;
  Descriptor temp(CreateTemporary(folder, NameOf(target), tempPath));
  if (temp.get() < 0) {
    const int error = errno;
    if (exists) return WriteInPlace(path, target, bytes, error);
    return SaveFailed(path, error);
  }

  // From here on every failure removes the temporary file; the old one is never touched.
  const auto fail = [&](int error) {
    temp.Close();
    ::unlink(tempPath.c_str());
    return SaveFailed(path, error);
  };
  if (exists && ::fchmod(temp.get(), old.st_mode & 07777) != 0) return fail(errno);
  if (int error = WriteAll(temp.get(), bytes); error != 0) return fail(error);
  if (::fsync(temp.get()) != 0) return fail(errno);
  if (int error = temp.Close(); error != 0) return fail(error);
  if (::rename(tempPath.c_str(), target.c_str()) != 0) return fail(errno);

  // The new file is in place; syncing the folder makes the rename itself durable.
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL)) {
    return SaveFailed(path, errno, "the file was replaced, but its folder could not be synced");
  }
  return {};
}
