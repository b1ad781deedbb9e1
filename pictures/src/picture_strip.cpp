/*
 * Copies a picture into one with extra white rows below; equal widths keep pixel indexes aligned.
 */
#include "pictures/picture_strip.h"

#include <algorithm>

#include "pictures/overlay_colour.h"

Surface WithStrip(const Surface& picture, LONG rows) {
  Surface s;
  s.Resize(picture.width, picture.height + rows, overlay_colour::kWhite);
  std::copy(picture.pixels.begin(), picture.pixels.end(), s.pixels.begin());
  return s;
}
