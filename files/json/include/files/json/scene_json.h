#pragma once
// The scene files as JSON, byte for byte: every float goes with its bit pattern, and counts
// stored as 0 or below are kept. The writer (scene_json_writer.h) and the reader
// (scene_json_reader.h) both stream: the JSON is written as the records are walked and read into
// records as it is parsed, so neither holds the JSON whole.

#include <cstdint>
#include <functional>

// The format's version, the value of its "version" key.
inline constexpr int kSceneJsonVersion = 1;

// Called now and then with how far a long run has come, out of its total.
using SceneJsonProgress = std::function<void(std::uint64_t done)>;
