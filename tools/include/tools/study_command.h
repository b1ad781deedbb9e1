#pragma once
// study: every query of a set of pairs over one scene, with the four routes each, into a SQLite
// database and a CSV file, with a summary and plots. study merge: shards of one study into the
// database one run would have written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lab/study/study.h"
#include "tools/scene_input.h"
#include "tools/tool_streams.h"
#include "version/project_version.h"

// The most pairs a sample draws, and the most threads a study runs on.
inline constexpr std::uint64_t kMaxStudySample = 100000000;
inline constexpr std::int32_t kMaxStudyThreads = 256;

struct StudyOptions {
  SceneFileChoice files;
  // Exactly one way of choosing the pairs: all (the default), a sample, or a file.
  std::optional<std::uint64_t> sample;
  std::uint64_t seed = 0;
  std::string pairsFile;
  // Or the scenarios of a grid map the scene was imported from, in cells of `cell` pixels.
  std::string scenarios;
  std::string map;
  std::int32_t cell = 8;
  std::int32_t threads = 1;
  Shard shard;
  std::string database;  // empty: a temporary one for the summary
  std::string csv;
  std::string plots;  // a folder
  bool progress = false;
  bool json = false;
};

int RunStudyCommand(const StudyOptions& options, ToolStreams streams);

struct StudyMergeOptions {
  std::vector<std::string> inputs;
  std::string output;
  bool json = false;
};

int RunStudyMerge(const StudyMergeOptions& options, ToolStreams streams);

// The version a study database records: shards of one study must all have it.
inline constexpr char kStudyVersion[] = "quorvane-cli study " QUORVANE_VERSION;
