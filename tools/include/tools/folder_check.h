#pragma once

#include <ostream>
#include <string>

// True when folder is an existing folder; otherwise says so on err.
bool CheckFolder(const std::string& folder, std::ostream& err);
