/*
 * Overlays only pixels that differ between two paintings, matched by index across all surfaces.
 */
#include "pictures/route_on_top.h"

void PutRouteOnTop(Surface& picture, const Surface& withRoute, const Surface& withoutRoute) {
  for (std::size_t i = 0; i < withRoute.pixels.size(); ++i)
    if (withRoute.pixels[i] != withoutRoute.pixels[i]) picture.pixels[i] = withRoute.pixels[i];
}
