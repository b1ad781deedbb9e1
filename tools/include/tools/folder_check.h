#pragma once

#include <ostream>
#include <string>

// True when folder is an existing folder; otherwise says so on err.
bool CheckFolder(const std::string& folder, std::ostream& err);

// The path of the file name in folder; name alone for the current folder ".".
std::string InFolder(const std::string& folder, const std::string& name);
