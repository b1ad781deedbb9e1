#pragma once
// The three heatmaps as pictures: each drawn onto the editor's painting of the client area (its
// top clientHeight rows) with its legend in a strip of kHeatmapLegendRows below: a title, the
// colour bar or the swatches, and the bar's numbers. Each returns what the picture shows in a
// line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lab/heatmap/detour_map.h"
#include "lab/heatmap/heat_grid.h"
#include "lab/heatmap/link_usage.h"
#include "lab/heatmap/unseen_map.h"
#include "lab/lab_scene.h"
#include "pictures/link_style.h"
#include "pictures/picture_strip.h"
#include "platform/surface.h"
#include "platform/vector_drawing.h"
#include "platform/types.h"

// What a heatmap is drawn with besides its picture. Links shown faint or not at all
// (pictures/link_style.h): the picture holds the painting without links, and the links are put
// back over the map as style asks, before anything else is drawn. For a vector file: the cells
// listed into cells (to go under the painting's list) and everything drawn after them into over.
struct HeatmapDrawing {
  const Surface* withLinks = nullptr;  // the painting with its links
  const Surface* bare = nullptr;       // and without them
  LinkStyle style = LinkStyle::all;
  VectorDrawing* cells = nullptr;
  VectorDrawing* over = nullptr;
};

inline constexpr LONG kHeatmapLegendRows = 3 * kStripLine + 2 * kStripMargin;

// The detours' range over the cells that have one, and how many have none.
struct DetourRange {
  std::optional<double> lo;
  std::optional<double> hi;
  std::size_t missing = 0;
};
DetourRange DetourRangeOf(const std::vector<DetourCell>& cells);

// Each cell's colour, by rows: its detour's shade over the range, kNoFigureColour without one.
std::vector<std::uint32_t> DetourColours(const std::vector<DetourCell>& cells);

// The detour of each cell towards goal (a record of scene), the cells without a figure in grey.
std::string DrawDetourHeatmap(Surface& picture, LONG clientHeight, const LabScene& scene,
                              const HeatGrid& grid, std::size_t goal,
                              const std::vector<DetourCell>& cells,
                              const HeatmapDrawing& drawing = {});

// The cells from whose click no waypoint can be seen.
std::string DrawUnseenHeatmap(Surface& picture, LONG clientHeight, const HeatGrid& grid,
                              const UnseenMap& unseen, const HeatmapDrawing& drawing = {});

// Every link the queries took, thick, in the colour of how often; source names the queries
// (the study's database).
std::string DrawUsageHeatmap(Surface& picture, LONG clientHeight, const LabScene& scene,
                             const LinkUsage& usage, const std::string& source,
                             const HeatmapDrawing& drawing = {});

// The scene's obstacles drawn again over the map, in their green on a black line three pixels
// wide, so that they stand out on every entry of viridis (the editor's green alone vanishes on
// its yellow end); only inside the client area (its top clientHeight rows).
void DrawObstaclesOverCells(Surface& picture, LONG clientHeight, const LabScene& scene,
                            VectorDrawing* listed = nullptr);
