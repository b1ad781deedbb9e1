#pragma once

#include "pixel_point.h"

// One line to draw onto the layer, from `from` to `to`; with `reverse` also the line back from
// `to` to `from`, which lights a few pixels the first leaves dark.
struct Stroke {
  PixelPoint from;
  PixelPoint to;
  bool reverse;
};
