#pragma once
// The picture of one query's comparison: the graph optimum and the geometric optimum drawn three
// pixels wide over the editor's painting of the scene, the editor's route on top, and a legend
// that names each route with its steps and length, or why it is missing.

#include <cstdint>

#include "lab/comparison/route_comparison.h"
#include "lab/lab_scene.h"
#include "pictures/overlay_colour.h"
#include "pictures/picture_strip.h"
#include "platform/surface.h"
#include "platform/vector_drawing.h"
#include "platform/types.h"

inline constexpr std::uint32_t kGraphOptimumColour = overlay_colour::kOrange;
inline constexpr std::uint32_t kGeometricOptimumColour = overlay_colour::kMagenta;

// The legend's lines, and the strip below the client area that holds them.
inline constexpr int kCompareLegendLines = 3;
inline constexpr LONG kCompareLegendRows = kCompareLegendLines * kStripLine + 2 * kStripMargin;

// Draws the optima of c (record indices of scene) onto the client area at the top of picture,
// which holds the editor's painting without its route (withoutRoute's pixels; picture may have
// rows below it, which are left alone), then puts back every pixel that the painting with the
// route (withRoute) changed, so that the route and its step numbers stay on top.
void DrawCompareOverlay(Surface& picture, const LabScene& scene, const RouteComparison& c,
                        const Surface& withRoute, const Surface& withoutRoute);

// The legend's three lines from (left, top) down: the editor's route (shortened, or as the
// search found it), the graph optimum, the geometric optimum, each with its colour.
void DrawCompareLegend(Surface& picture, LONG left, LONG top, const RouteComparison& c,
                       bool shortened);

// The whole picture render --compare writes: the overlay over the client area and the legend in
// a strip below it.
Surface ComparePicture(const LabScene& scene, const RouteComparison& c, const Surface& withRoute,
                       const Surface& withoutRoute, bool shortened);

// The same picture as a drawing list (for vector files): the painting's list without the route,
// the optima over it, the route's lines and step numbers on top, and the legend in the strip.
VectorDrawing CompareDrawing(const LabScene& scene, const RouteComparison& c,
                             const VectorDrawing& withoutRoute, const VectorDrawing& route,
                             bool shortened);
