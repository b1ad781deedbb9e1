#pragma once
// A pixel of the client area, as the editor places a position: x and z truncated.

#include "platform/types.h"
#include "scene/vec3.h"

struct PixelPoint {
  LONG x = 0;
  LONG y = 0;
};

PixelPoint PixelOf(const Vec3& position);
PixelPoint PixelOf(double x, double z);
