#pragma once
// A picture the tool writes, as every output file: replaced whole or not at all (see SaveFiles).

#include <string>

#include "platform/surface.h"

// Encodes pixels as a PNG file at path, replacing what is there only once the new file is
// complete; false with a message that names the path in error, and the old file left as it was.
bool SavePng(const Surface& pixels, const std::string& path, std::string* error);
