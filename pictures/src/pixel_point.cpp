/*
 * Truncates a position's x and z to a pixel, ignoring y.
 */
#include "pictures/pixel_point.h"

#include "scene/truncate.h"

PixelPoint PixelOf(const Vec3& position) { return PixelOf(position.x, position.z); }

PixelPoint PixelOf(double x, double z) { return {TruncateToInt32(x), TruncateToInt32(z)}; }
