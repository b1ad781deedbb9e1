#pragma once
// The text scripts of replay: one input to the editor per line.
//
//   size W H     the client area, before the first key or click (default 800 x 600)
//   key O        press and release one of O, P, S, V, W, E
//   hold O       press and keep it down;  release O   let it go
//   left X Y     a left click at client (X, Y);  right X Y   a right click
//   png FILE     the client area's pixels now, as a PNG
//   # ...        a comment, anywhere on a line

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct ReplayStep {
  enum class Kind { key, hold, release, left, right, png };
  Kind kind = Kind::key;
  int line = 0;  // in the script, from 1
  int key = 0;   // the letter's key code
  LONG x = 0;
  LONG y = 0;
  std::filesystem::path image;  // png: resolved against the base folder
};

struct ReplayScript {
  LONG width;
  LONG height;
  std::vector<ReplayStep> steps;
};

// Parses a whole script; png names are resolved against base. Every line is checked before
// anything runs: on the first malformed one, false with "line N: what is wrong" in error.
bool ParseReplayScript(std::string_view text, const std::filesystem::path& base,
                       ReplayScript& script, std::string& error);
