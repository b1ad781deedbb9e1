#pragma once
// The version both programs print and a study database records, and the commit a build came from.

#include <string>

#include "version/project_version.h"

// The git commit the program was built from, 40 hex digits, followed by " with local changes"
// when tracked files differed from it; empty for a build from outside a checkout.
const char* BuildCommit();

// What `program --version` prints: "program X.Y.Z" on the first line, then the build's commit
// on a line of its own when there is one.
std::string VersionText(const std::string& program);
