#pragma once
// The lab's folder check, its failure said on err as the tool says errors.

#include <ostream>
#include <string>

// True when folder is an existing folder; otherwise says so on err.
bool CheckFolder(const std::string& folder, std::ostream& err);
