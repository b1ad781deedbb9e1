#pragma once
// study report: one self-contained HTML page of a study, to share and check a result: what was
// studied (the files with their checksums, the query set, the version), the summary, every plot
// as inline SVG, and the ten worst queries by each ratio with their compare pictures, also inline
// SVG; and a PDF of the page, made by WeasyPrint, when asked.

#include <string>

#include "tools/tool_streams.h"

struct StudyReportOptions {
  std::string database;
  std::string folder;  // an existing folder for report.html (and report.pdf)
  bool pdf = false;
  bool json = false;
};

int RunStudyReport(const StudyReportOptions& options, ToolStreams streams);

// How many of the worst queries the report shows for each ratio.
inline constexpr std::size_t kReportWorstQueries = 10;
