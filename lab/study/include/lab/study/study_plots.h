#pragma once
// The figures of a study, drawn with PLplot's cairo devices into PNG, SVG or PDF files: the
// distribution of each ratio (a panel each, its bins fitted to its range), the ratios against
// straight-line distance, the search's time against its visited entries, and for a scenario
// study each route against the published optimum by bucket. Every title names the scene and the
// query set.

#include <string>
#include <vector>

#include "lab/study/study_database.h"

enum class PlotFormat { png, svg, pdf };

// ".png", ".svg", ".pdf".
const char* PlotExtension(PlotFormat format);

// Writes ratios, ratio_by_distance and time_by_visited (and published_by_bucket for a scenario
// study), each with the format's extension, into folder (each whole or not at all) and names
// them in written.
bool WriteStudyPlots(const std::string& database, const StudySummary& summary,
                     const std::string& folder, std::vector<std::string>& written,
                     std::string& error, PlotFormat format = PlotFormat::png);
