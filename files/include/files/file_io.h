#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/file_sink.h"

// Reads the whole of the regular file at path into bytes, taking memory for its size and no
// more. Missing when it does not exist, FailedIo when it cannot be read or is no regular file
// (a FIFO or a device is refused at once, never waited on); bytes is then empty.
FileResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// One file of a save: where it goes, and what writes its bytes (through a fixed buffer, so a
// file of any size takes no more memory than its writer does).
struct FileToSave {
  std::string path;
  std::function<void(FileSink&)> write;
};

// Saves every file or none of them. First each target is checked: it must be a regular file
// that this user may write, or absent (symbolic links are followed to the file they lead to,
// which is replaced while the links stay; a link to a FIFO or a device is refused). Then every
// new file is written completely to a temporary file beside its target, locked while it is
// written, with the old file's permission bits, and synced. Only then are the targets replaced,
// in order, each old file kept under its temporary name until the last is in place and the
// folders are synced; if any step fails, those already replaced are put back, so every old file
// is as it was, every temporary file is gone, and the message names the file and the reason.
// Temporary files that an earlier, killed save left (no one holds their lock) are removed.
// Where no temporary file can be made in a target's folder but the target is writable, that
// file is rewritten in place (WrittenInPlace, which the message says): its old bytes are read
// first and written back if the save fails.
FileResult SaveFiles(std::span<const FileToSave> files);

// SaveFiles for one file that holds bytes.
FileResult ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

// SaveFiles for one file whose new bytes are those of the regular file at source (a scratch
// file that a library such as SQLite wrote by its path); a source that cannot be read fails the
// save like a failed write.
FileResult ReplaceFileWithCopy(const std::string& path, const std::string& source);

// Makes a write beyond the process's file-size limit fail (EFBIG) instead of killing the
// process, so that a save under the limit is undone and reported like any other failure.
void IgnoreFileSizeSignal();
