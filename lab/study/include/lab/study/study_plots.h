#pragma once
// The figures of a study, drawn with PLplot into PNG files (its pngcairo device): the
// distribution of each ratio, the ratios against straight-line distance, and the search's time
// against its visited entries.

#include <string>
#include <vector>

#include "lab/study/study_database.h"

// Writes ratios.png, ratio_by_distance.png and time_by_visited.png into folder (each whole or
// not at all) and names them in written.
bool WriteStudyPlots(const std::string& database, const StudySummary& summary,
                     const std::string& folder, std::vector<std::string>& written,
                     std::string& error);
