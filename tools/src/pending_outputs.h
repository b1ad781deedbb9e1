#pragma once
// The output files of one command, put in place together once all of them are written: each is
// written under a temporary name beside its own (the lab's OutputFile), and only when every one
// is complete are they renamed over their names, in order. A command that fails before that
// leaves no file of its outputs behind, and any old files as they were.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lab/output_file.h"
#include "platform/surface.h"

class PendingOutputs {
 public:
  bool AddBytes(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
  bool AddText(const std::string& path, const std::string& text, std::string& error);
  bool AddPng(const std::string& path, const Surface& picture, std::string& error);
  // Renames every file into place, in the order added; stops at the first that fails.
  bool Commit(std::string& error);

 private:
  std::vector<std::unique_ptr<OutputFile>> files_;
};
