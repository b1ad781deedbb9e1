#pragma once
// The output files of one command, saved together once all of them are made: their bytes are
// kept until Save, which hands every file to files/' all-or-nothing save. Either every file is
// in place, or none is and every old file is as it was.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/surface.h"

class PendingOutputs {
 public:
  void AddBytes(const std::string& path, std::vector<std::uint8_t> bytes);
  void AddText(const std::string& path, const std::string& text);
  // The picture as a PNG image; false when it cannot be encoded (error says why).
  bool AddPng(const std::string& path, const Surface& picture, std::string& error);
  // Saves every file or none of them; false with the message of the failure.
  bool Save(std::string& error);

 private:
  struct Pending {
    std::string path;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Pending> files_;
};
