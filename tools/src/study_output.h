#pragma once
// What study prints: the study's summary (and a scenario study's) as text or as JSON.

#include <cstdint>
#include <ostream>
#include <string>

#include "lab/study/study_job.h"
#include "tools/json_output.h"

// The result as --json prints it; database and csv as given (empty when none was asked for).
JsonOutput StudyJson(const StudyResult& result, const std::string& database,
                     const std::string& csv);
// The result as text: the study's line, the files written, the summary.
void PrintStudy(std::ostream& out, const StudyResult& result, const std::string& database,
                const std::string& csv);

// "K/N".
std::string ShardText(const Shard& shard);
