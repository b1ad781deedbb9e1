#pragma once
// The editor's route drawn last: over the optima, the trace's bands and whatever else a picture
// draws over the scene.

#include "platform/surface.h"

// Puts back onto picture (the client area at its top) every pixel where the editor's painting
// with its route differs from the same view without it: the route and its step numbers come out
// on top of whatever was drawn over the scene since.
void PutRouteOnTop(Surface& picture, const Surface& withRoute, const Surface& withoutRoute);
