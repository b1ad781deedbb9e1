#include "files/file_io.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "file_errors.h"
#include "files/input_file.h"
#include "system_calls.h"

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

// Closes a descriptor when it goes out of scope, unless it was closed before.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  // Hands the descriptor over; it is no longer closed here.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; returns 0 or the error.
  int Close() {
    if (fd_ < 0) return 0;
    const int fd = fd_;
    fd_ = -1;
    return sys::Close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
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
    if (sys::Lstat(current.c_str(), &info) != 0) {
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
      const ssize_t length = sys::Readlink(current.c_str(), target.data(), target.size());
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
int WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = sys::Write(fd, bytes + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

class DescriptorSink : public FileSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}

 protected:
  int Deliver(const std::uint8_t* bytes, std::size_t size) override {
    return WriteAll(fd_, bytes, size);
  }

 private:
  int fd_;
};

// Runs a writer into the descriptor; 0 or the first error.
int WriteThrough(int fd, const std::function<void(FileSink&)>& write) {
  DescriptorSink sink(fd);
  try {
    write(sink);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  return sink.Flush();
}

// Temporary files are named ".NAME.<12 hex digits>.tmp" beside their target.
constexpr std::size_t kTempDigits = 12;

std::string TempName(const std::string& name, std::uint64_t random) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                static_cast<unsigned long long>(random & 0xFFFFFFFFFFFFull));
  return "." + name + suffix;
}

bool IsTempName(const std::string& entry, const std::string& name) {
  const std::size_t size = 1 + name.size() + 1 + kTempDigits + 4;
  if (entry.size() != size || entry[0] != '.' || entry.compare(1, name.size(), name) != 0 ||
      entry[1 + name.size()] != '.' || entry.compare(size - 4, 4, ".tmp") != 0) {
    return false;
  }
  for (std::size_t i = 2 + name.size(); i < size - 4; ++i) {
    const char c = entry[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::uint64_t RandomSuffix() {
  static std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return random();
}

// Removes the temporary files of name in folder that no save holds: what a save that was killed
// left. A save in progress holds the lock of its temporary file, so its file is left alone.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
  DIR* dir = sys::OpenFolder(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTempName(entry->d_name, name)) candidates.push_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& candidate : candidates) {
    const std::string path = folder + "/" + candidate;
    Descriptor file(sys::Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) continue;
    struct stat info {};
    if (sys::Fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (sys::Flock(file.get(), LOCK_EX | LOCK_NB) == 0) sys::Unlink(path.c_str());
  }
}

// Makes a new temporary file beside a target, with the mode a newly created file gets, and locks
// it. Returns the descriptor; -1 with errno set when no file could be made, -2 when one was made
// but could not be locked (it is removed again).
int CreateTemp(const std::string& folder, const std::string& name, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + "/" + TempName(name, RandomSuffix());
    Descriptor fd(sys::Open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    const auto fail = [&] {
      const int error = errno;
      fd.Close();
      sys::Unlink(tempPath.c_str());
      errno = error;
      return -2;
    };
    if (sys::Flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return fail();
    // Another save removing stale files may have taken the name between the open and the lock;
    // then the name no longer leads to this file, and another is made.
    struct stat mine {}, named {};
    if (sys::Fstat(fd.get(), &mine) != 0) return fail();
    if (sys::Lstat(tempPath.c_str(), &named) != 0) {
      if (errno != ENOENT) return fail();
      continue;
    }
    if (named.st_ino != mine.st_ino || named.st_dev != mine.st_dev) continue;
    return fd.Release();
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

namespace {

// Reads the whole of an open regular file from its start. Returns 0 or the error.
int ReadAllFrom(int fd, std::vector<std::uint8_t>& bytes) {
  struct stat info {};
  if (sys::Fstat(fd, &info) != 0) return errno;
  bytes.clear();
  try {
    bytes.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return 0;
}

// One file of a save on its way.
struct Pending {
  const FileToSave* file = nullptr;
  std::string target;  // the file the path leads to, links followed
  std::string folder;
  std::string name;
  bool exists = false;
  mode_t mode = 0;

  // Written to a temporary file, then put in place by one of the ways below.
  std::string tempPath;
  Descriptor temp;
  enum class Placed { No, Fresh, Exchanged, BesideBackup } placed = Placed::No;
  std::string backupPath;  // for BesideBackup: the old file under a second name

  // Written in place, when no temporary file could be made.
  bool inPlace = false;
  int tempError = 0;
  Descriptor file_;
  std::vector<std::uint8_t> oldBytes;
  bool rewritten = false;
};

// Writes the old bytes of an in-place file back. Returns 0 or the error.
int RestoreInPlace(Pending& p) {
  std::size_t done = 0;
  while (done < p.oldBytes.size()) {
    const ssize_t written = sys::PWrite(p.file_.get(), p.oldBytes.data() + done,
                                        p.oldBytes.size() - done, static_cast<off_t>(done));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(written);
  }
  if (sys::Ftruncate(p.file_.get(), static_cast<off_t>(p.oldBytes.size())) != 0) return errno;
  if (sys::Fsync(p.file_.get()) != 0) return errno;
  return 0;
}

// The failure of an in-place write, after the old bytes were put back (or could not be).
FileResult InPlaceFailed(Pending& p, int error) {
  FileResult result = SaveFailed(p.file->path, error);
  if (const int restore = RestoreInPlace(p); restore != 0) {
    result.message += " (it was being written in place, and its old contents could not be "
                      "written back: " +
                      ErrorText(restore) + ")";
  }
  p.rewritten = false;
  return result;
}

// Rewrites an existing file in place, keeping its old bytes to write them back on failure.
FileResult WriteInPlace(Pending& p) {
  p.file_ = Descriptor(sys::Open(p.target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (p.file_.get() < 0) return SaveFailed(p.file->path, p.tempError);
  if (const int error = ReadAllFrom(p.file_.get(), p.oldBytes); error != 0) {
    return SaveFailed(p.file->path, error);
  }
  p.rewritten = true;
  DescriptorSink sink(p.file_.get());
  int error = 0;
  try {
    p.file->write(sink);
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  if (error == 0) error = sink.Flush();
  if (error == 0 && sys::Ftruncate(p.file_.get(), static_cast<off_t>(sink.Appended())) != 0) {
    error = errno;
  }
  if (error == 0 && sys::Fsync(p.file_.get()) != 0) error = errno;
  if (error != 0) return InPlaceFailed(p, error);
  return {};
}

// A second name for the old file, for a file system that cannot swap two names: a hard link,
// or where there are none, a synced copy. Returns 0 or the error.
int KeepOldFile(Pending& p) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    p.backupPath = p.folder + "/" + TempName(p.name, RandomSuffix());
    if (sys::Link(p.target.c_str(), p.backupPath.c_str()) == 0) return 0;
    if (errno != EEXIST) break;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV) {
    p.backupPath.clear();
    return errno;
  }
  Descriptor copy(std::max(CreateTemp(p.folder, p.name, p.backupPath), -1));
  if (copy.get() < 0) {
    p.backupPath.clear();
    return errno;
  }
  int error = 0;
  {
    Descriptor old(sys::Open(p.target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::vector<std::uint8_t> bytes;
    if (old.get() < 0) {
      error = errno;
    } else if ((error = ReadAllFrom(old.get(), bytes)) == 0 &&
               (error = WriteAll(copy.get(), bytes.data(), bytes.size())) == 0 &&
               sys::Fchmod(copy.get(), p.mode) != 0) {
      error = errno;
    }
  }
  if (error == 0 && sys::Fsync(copy.get()) != 0) error = errno;
  if (error != 0) {
    copy.Close();
    sys::Unlink(p.backupPath.c_str());
    p.backupPath.clear();
  }
  return error;
}

// Puts the temporary file in the target's place, keeping the old file where Undo finds it.
// Returns 0 or the error.
int Place(Pending& p) {
  if (!p.exists) {
    if (sys::Rename(p.tempPath.c_str(), p.target.c_str()) != 0) return errno;
    p.placed = Pending::Placed::Fresh;
    return 0;
  }
  if (sys::Exchange(p.tempPath.c_str(), p.target.c_str()) == 0) {
    p.placed = Pending::Placed::Exchanged;  // the old file now has the temporary name
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (const int error = KeepOldFile(p); error != 0) return error;
  if (sys::Rename(p.tempPath.c_str(), p.target.c_str()) != 0) {
    const int error = errno;
    sys::Unlink(p.backupPath.c_str());
    p.backupPath.clear();
    return error;
  }
  p.placed = Pending::Placed::BesideBackup;
  return 0;
}

// Puts the old file back. Returns 0 or the error.
int Undo(Pending& p) {
  int result = 0;
  switch (p.placed) {
    case Pending::Placed::No:
      break;
    case Pending::Placed::Fresh:
      if (sys::Unlink(p.target.c_str()) != 0) result = errno;
      p.tempPath.clear();
      break;
    case Pending::Placed::Exchanged:
      if (sys::Exchange(p.tempPath.c_str(), p.target.c_str()) != 0) result = errno;
      break;
    case Pending::Placed::BesideBackup:
      if (sys::Rename(p.backupPath.c_str(), p.target.c_str()) != 0) {
        result = errno;
      } else {
        p.backupPath.clear();
        p.tempPath.clear();
      }
      break;
  }
  if (result == 0) p.placed = Pending::Placed::No;
  return result;
}

// Everything a save made on its way, removed unless it finished; a failure undoes what was
// replaced before it.
class Save {
 public:
  explicit Save(std::span<const FileToSave> files) : pending_(files.size()) {
    for (std::size_t i = 0; i < files.size(); ++i) pending_[i].file = &files[i];
  }
  ~Save() { RemoveTemporaries(); }

  FileResult Run();

 private:
  FileResult Check(Pending& p);
  FileResult WriteTemp(Pending& p);
  // Undoes every replacement; adds to result what could not be put back.
  FileResult Fail(FileResult result);
  void RemoveTemporaries();

  std::vector<Pending> pending_;
};

FileResult Save::Check(Pending& p) {
  const std::string& path = p.file->path;
  if (const int error = ResolveLinks(path, p.target); error != 0) return SaveFailed(path, error);
  p.folder = FolderOf(p.target);
  p.name = NameOf(p.target);
  struct stat info {};
  if (sys::Lstat(p.target.c_str(), &info) != 0) {
    if (errno != ENOENT) return SaveFailed(path, errno);
    return {};
  }
  if (S_ISDIR(info.st_mode)) return SaveFailed(path, EISDIR);
  if (!S_ISREG(info.st_mode)) return SaveFailed(path, "not a regular file");
  if (sys::AccessWrite(p.target.c_str()) != 0) return SaveFailed(path, errno);
  p.exists = true;
  p.mode = info.st_mode & 07777;
  return {};
}

FileResult Save::WriteTemp(Pending& p) {
  const int fd = CreateTemp(p.folder, p.name, p.tempPath);
  if (fd < 0) {
    const int error = errno;
    p.tempPath.clear();
    if (!p.exists || fd == -2) return SaveFailed(p.file->path, error);
    p.inPlace = true;
    p.tempError = error;
    return {};
  }
  p.temp = Descriptor(fd);
  if (p.exists && sys::Fchmod(p.temp.get(), p.mode) != 0) return SaveFailed(p.file->path, errno);
  if (const int error = WriteThrough(p.temp.get(), p.file->write); error != 0) {
    return SaveFailed(p.file->path, error);
  }
  if (sys::Fsync(p.temp.get()) != 0) return SaveFailed(p.file->path, errno);
  return {};
}

FileResult Save::Fail(FileResult result) {
  for (auto p = pending_.rbegin(); p != pending_.rend(); ++p) {
    if (const int error = Undo(*p); error != 0) {
      result.message += "; " + p->file->path + " could not be put back: " + ErrorText(error);
    }
    if (p->rewritten) {
      if (const int error = RestoreInPlace(*p); error != 0) {
        result.message += "; the old contents of " + p->file->path +
                          ", written in place, could not be written back: " + ErrorText(error);
      }
      p->rewritten = false;
    }
  }
  return result;
}

void Save::RemoveTemporaries() {
  for (Pending& p : pending_) {
    p.temp.Close();
    // Only what is no longer needed: a file whose replacement could not be undone keeps the
    // old contents under the temporary or backup name, for the user to take back.
    if (p.placed != Pending::Placed::No) continue;
    if (!p.tempPath.empty()) sys::Unlink(p.tempPath.c_str());
    if (!p.backupPath.empty()) sys::Unlink(p.backupPath.c_str());
  }
}

FileResult Save::Run() {
  for (Pending& p : pending_) {
    if (FileResult checked = Check(p); !checked.Succeeded()) return checked;
  }
  for (Pending& p : pending_) RemoveStaleTemps(p.folder, p.name);
  for (Pending& p : pending_) {
    if (FileResult written = WriteTemp(p); !written.Succeeded()) return written;
  }
  // Rewrites in place come first: they are the riskiest step, and are undone by writing the
  // old bytes back.
  for (Pending& p : pending_) {
    if (!p.inPlace) continue;
    if (FileResult written = WriteInPlace(p); !written.Succeeded()) return Fail(written);
  }
  for (Pending& p : pending_) {
    if (p.inPlace) continue;
    if (const int error = Place(p); error != 0) return Fail(SaveFailed(p.file->path, error));
  }
  // The renames become durable when their folders are synced.
  std::set<std::string> synced;
  for (Pending& p : pending_) {
    if (p.inPlace || !synced.insert(p.folder).second) continue;
    Descriptor dir(sys::Open(p.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || (sys::Fsync(dir.get()) != 0 && errno != EINVAL)) {
      return Fail(SaveFailed(p.file->path, errno));
    }
  }

  FileResult result;
  for (Pending& p : pending_) {
    if (!p.inPlace) continue;
    result.status = FileStatus::WrittenInPlace;
    if (!result.message.empty()) result.message += "; ";
    result.message += p.file->path +
                      " was written in place, without atomic replace: no temporary file could "
                      "be made in its folder (" +
                      ErrorText(p.tempError) + ")";
    p.rewritten = false;
  }
  for (Pending& p : pending_) {
    // What is left under a temporary or backup name is the old file, which goes now; a file
    // renamed into place has no temporary name left.
    if (p.placed == Pending::Placed::Fresh || p.placed == Pending::Placed::BesideBackup) {
      p.tempPath.clear();
    }
    p.placed = Pending::Placed::No;
  }
  return result;
}

}  // namespace

FileResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  InputFile file;
  if (FileResult opened = file.Open(path); opened.status != FileStatus::Ok) return opened;
  try {
    bytes.resize(static_cast<std::size_t>(file.Size()));
  } catch (const std::bad_alloc&) {
    return ReadFailed(path, ENOMEM);
  }
  if (!file.Read(bytes.data(), bytes.size())) {
    bytes.clear();
    return file.Failure();
  }
  return {};
}

FileResult SaveFiles(std::span<const FileToSave> files) {
  Save save(files);
  return save.Run();
}

FileResult ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const FileToSave file{path, [bytes](FileSink& sink) { sink.Append(bytes); }};
  return SaveFiles({&file, 1});
}

FileResult ReplaceFileWithCopy(const std::string& path, const std::string& source) {
  const FileToSave file{path, [&source](FileSink& sink) {
                          InputFile in;
                          if (in.Open(source).status != FileStatus::Ok) {
                            sink.Fail(errno != 0 ? errno : EIO);
                            return;
                          }
                          for (;;) {
                            char* at = sink.Reserve(FileSink::kReserveLimit);
                            const std::ptrdiff_t read = in.ReadSome(at, FileSink::kReserveLimit);
                            if (read < 0) {
                              sink.Fail(EIO);
                              return;
                            }
                            if (read == 0) return;
                            sink.Commit(static_cast<std::size_t>(read));
                          }
                        }};
  return SaveFiles({&file, 1});
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
