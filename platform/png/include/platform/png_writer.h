#pragma once
// A surface as an 8-bit RGB PNG image.

#include <string>
#include <vector>

#include "platform/surface.h"

// The PNG file's bytes, for the caller to store as it stores any output; false with the reason
// in error (an empty surface, or what libpng reports).
bool EncodePng(const Surface& surface, std::vector<unsigned char>* bytes, std::string* error);
