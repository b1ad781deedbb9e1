#pragma once
// A folder that outputs are written into.

#include <string>

// True when folder is an existing folder; otherwise false, and error says why.
bool CheckFolder(const std::string& folder, std::string& error);
