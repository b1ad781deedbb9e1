/*
 * Turns the figures of detours, unseen cells and link usage into finished pictures and one-line
 * summaries. The two cell maps colour the white ground first, put the links back, and then write
 * the legend; the usage map has no cells and draws thick links over the restyled painting instead.
 * Drawing over the scene is clipped to the client area, and the clip is lifted before the legend
 * is written below it. When lists are asked for, cells go into one and everything drawn through
 * the overlay into another, so that the painting can lie between them.
 */
#include "pictures/heatmap_pictures.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "lab/number_text.h"
#include "pictures/heat_cells.h"
#include "pictures/overlay.h"

namespace {

// The line of the legend strip, from 0.
LONG Row(LONG clientHeight, int line) { return clientHeight + kStripMargin + line * kStripLine; }

// Without both paintings there is nothing to compare, so the default HeatmapDrawing leaves the
// picture as it is.
void PutLinksBack(Surface& picture, const HeatmapDrawing& drawing) {
  if (drawing.withLinks != nullptr && drawing.bare != nullptr)
    PutLinksOver(picture, *drawing.withLinks, *drawing.bare, drawing.style);
}

}  // namespace

// Cells without a figure are counted but do not touch the range. Figures 4 and 2 and one empty
// cell give lo 2, hi 4 and missing 1; with no figure at all, lo and hi both stay empty.
DetourRange DetourRangeOf(const std::vector<DetourCell>& cells) {
  DetourRange range;
  for (const DetourCell& c : cells) {
    if (!c.detour.value) {
      ++range.missing;
      continue;
    }
    // The first figure is compared with itself and so becomes both ends.
    range.lo = std::min(range.lo.value_or(*c.detour.value), *c.detour.value);
    range.hi = std::max(range.hi.value_or(*c.detour.value), *c.detour.value);
  }
  return range;
}

std::vector<std::uint32_t> DetourColours(const std::vector<DetourCell>& cells) {
  // The range's ends are read only for a cell that has a figure, and one such cell is enough to
  // set both.
  const DetourRange range = DetourRangeOf(cells);
  std::vector<std::uint32_t> colours;
  colours.reserve(cells.size());
  for (const DetourCell& c : cells)
    colours.push_back(c.detour.value ? HeatShade(HeatPosition(*c.detour.value, *range.lo, *range.hi))
                                     : kNoFigureColour);
  return colours;
}

std::string DrawDetourHeatmap(Surface& picture, LONG clientHeight, const LabScene& scene,
                              const HeatGrid& grid, std::size_t goal,
                              const std::vector<DetourCell>& cells, const HeatmapDrawing& drawing) {
  const DetourRange range = DetourRangeOf(cells);
  const std::optional<double>& lo = range.lo;
  const std::optional<double>& hi = range.hi;
  const std::size_t missing = range.missing;
  const std::vector<std::uint32_t> colours = DetourColours(cells);
  DrawHeatCells(picture, grid, colours, drawing.cells);
  // Must follow the cells: a faint link is mixed with the colour under it, which is still white
  // before they are drawn.
  PutLinksBack(picture, drawing);
  Overlay o(picture);
  o.ListInto(drawing.over);
  const RECT client{0, 0, picture.width, clientHeight};
  o.ClipTo(&client);
  o.Name(PixelOf(scene.At(goal)->position), "goal", clientHeight);
  // The legend lies below the client area, so the clip has to go before it is written.
  o.ClipTo(nullptr);
  o.Text(kStripMargin, Row(clientHeight, 0),
         "detour to " + std::to_string(scene.FileId(goal)) +
             ": the shortened route from the waypoint a click picks, over the geometric optimum");
  // The swatch stands 16 pixels right of the bar, at 4 + 256 + 16 = 276, or at the margin when no
  // cell has a figure and the bar is left out. The bar's numbers take the strip's third line.
  LONG x = kStripMargin + kColourBarWidth + 16;
  if (lo) DrawColourBar(picture, kStripMargin, Row(clientHeight, 1), *lo, *hi, drawing.over);
  else x = kStripMargin;
  o.SwatchEntry(x, Row(clientHeight, 1), kNoFigureColour, "no figure: " + Counted(missing, "cell"));
  std::string summary = std::to_string(cells.size()) + " cells";
  if (lo) summary += ", detour from " + NumberText(*lo) + " to " + NumberText(*hi);
  return summary + ", " + std::to_string(missing) + " without a figure";
}

std::string DrawUnseenHeatmap(Surface& picture, LONG clientHeight, const HeatGrid& grid,
                              const UnseenMap& unseen, const HeatmapDrawing& drawing) {
  // The two ends of the scale: entry 255 for a cell with a waypoint in sight and entry 0 for one
  // without.
  const std::uint32_t seenColour = HeatShade(0.0), unseenColour = HeatShade(1.0);
  std::vector<std::uint32_t> colours;
  colours.reserve(grid.Count());
  for (std::size_t i = 0; i < grid.Count(); ++i)
    colours.push_back(unseen.seen[i] ? seenColour : unseenColour);
  DrawHeatCells(picture, grid, colours, drawing.cells);
  PutLinksBack(picture, drawing);
  const std::string cells = std::to_string(unseen.unseenCells) + " of " +
                            std::to_string(grid.Count()) + " cells";
  const std::string area = std::to_string(unseen.unseenPixels) + " of " +
                           std::to_string(unseen.pixels) + " pixels (" +
                           NumberText(static_cast<double>(unseen.unseenPixels) /
                                      static_cast<double>(unseen.pixels)) +
                           " of the area)";
  Overlay o(picture);
  o.ListInto(drawing.over);
  o.Text(kStripMargin, Row(clientHeight, 0),
         "unseen: cells from whose click no waypoint can be seen, by the editor's sight rule");
  // The first entry returns where its text ends plus a gap, which is where the second one starts.
  const LONG x = o.SwatchEntry(kStripMargin, Row(clientHeight, 1), seenColour, "a waypoint in sight");
  o.SwatchEntry(x, Row(clientHeight, 1), unseenColour, "none in sight: " + cells);
  o.Text(kStripMargin, Row(clientHeight, 2), "unseen area: " + area);
  return cells + " unseen, " + area;
}

std::string DrawUsageHeatmap(Surface& picture, LONG clientHeight, const LabScene& scene,
                             const LinkUsage& usage, const std::string& source,
                             const HeatmapDrawing& drawing) {
  // The links are restyled before the taken ones are drawn, so faint or none changes only what the
  // thick lines leave visible.
  PutLinksBack(picture, drawing);
  // Links drawn over the scene from the least taken up, each in the colour of its count.
  struct Drawn {
    // The link is an index into its own waypoint's list, not into the whole scene.
    std::uint64_t taken;
    std::size_t waypoint, link;
  };
  std::vector<Drawn> drawn;
  std::size_t links = 0;
  // The total counts links that were never taken too, since it rises with each step of the inner
  // loop.
  for (std::size_t w = 0; w < scene.Size(); ++w)
    for (std::size_t l = 0; l < scene.At(w)->links.items.size(); ++l, ++links)
      if (usage.Taken(w, l) > 0) drawn.push_back({usage.Taken(w, l), w, l});
  // Ascending order puts the most taken links on top where lines cross or run both ways between
  // two waypoints. Equal counts keep the scene's order, so the same input gives the same picture.
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const Drawn& a, const Drawn& b) { return a.taken < b.taken; });
  const std::uint64_t most = usage.Most();
  Overlay o(picture);
  o.ListInto(drawing.over);
  const RECT client{0, 0, picture.width, clientHeight};
  o.ClipTo(&client);
  // The scale starts at 1 because links with a count of 0 were left out above. With most at 5, a
  // link taken 3 times is at (3 - 1) / (5 - 1) = 0.5; with most at 1, each drawn link gets
  // position 0, the bright end.
  for (const Drawn& d : drawn) {
    const Waypoint& from = *scene.At(d.waypoint);
    o.ThickLine(PixelOf(from.position), PixelOf(from.links.items[d.link]->target->position),
                HeatShade(HeatPosition(static_cast<double>(d.taken), 1.0, static_cast<double>(most))));
  }
  o.ClipTo(nullptr);
  const std::string queries = Counted(usage.Queries(), "query", "queries");
  o.Text(kStripMargin, Row(clientHeight, 0),
         "usage: forward steps of the editor's search over each link, in the " + queries +
             " of " + source);
  // With no link taken there is no scale to show, and the note below moves to the margin.
  if (most > 0)
    DrawColourBar(picture, kStripMargin, Row(clientHeight, 1), 1.0, static_cast<double>(most),
                  drawing.over);
  o.Text(most > 0 ? kStripMargin + kColourBarWidth + 16 : kStripMargin, Row(clientHeight, 1),
         "links never taken stay black");
  return queries + ", " + std::to_string(drawn.size()) + " of " + Counted(links, "link") +
         " taken, at most " + std::to_string(most) + " times";
}

void DrawObstaclesOverCells(Surface& picture, LONG clientHeight, const LabScene& scene,
                            VectorDrawing* listed) {
  Overlay o(picture);
  o.ListInto(listed);
  const RECT client{0, 0, picture.width, clientHeight};
  o.ClipTo(&client);
  for (const auto& obstacle : scene.obstacles.items) {
    // As the editor draws an obstacle: its ends cut to whole pixels.
    const PixelPoint a = PixelOf(obstacle->x1, obstacle->y1);
    const PixelPoint b = PixelOf(obstacle->x2, obstacle->y2);
    // The black must come first: the green line then covers its middle and leaves a black pixel on
    // either side.
    o.ThickLine(a, b, overlay_colour::kBlack);
    o.Line(a, b, overlay_colour::kEditorObstacle);
  }
}
