#pragma once
// study: every query of a set of pairs over one scene, with the four routes each, into a SQLite
// database and a CSV file, with a summary and plots (the lab's study job). study merge: shards
// of one study into the database one run would have written.

#include "lab/study/study_job.h"
#include "tools/scene_input.h"
#include "tools/tool_streams.h"

struct StudyCommandOptions {
  SceneFileChoice files;
  StudyOptions study;  // its scene files are the ones of files
  bool progress = false;
  bool json = false;
};

int RunStudyCommand(const StudyCommandOptions& options, ToolStreams streams);

struct StudyMergeCommandOptions {
  StudyMergeOptions merge;
  bool json = false;
};

int RunStudyMergeCommand(const StudyMergeCommandOptions& options, ToolStreams streams);
