/*
 * Writes the detour, unseen and link usage results as CSV text. The cell tables rely on entry i of
 * the results belonging to cell i of the grid, so both must come from the same grid.
 */
#include "lab/heatmap/heat_map_csv.h"

#include "lab/csv_fields.h"

namespace {

// Leaves a comma after the last number, so the caller appends the next field directly.
void AppendCell(std::string& line, const HeatCell& c) {
  for (std::int32_t v : {c.column, c.row, c.x, c.y}) {
    AppendCsvNumber(line, v);
    line += ',';
  }
}

}  // namespace

std::string DetourCsv(const LabScene& scene, const HeatGrid& grid,
                      const std::vector<DetourCell>& cells) {
  std::string text =
      "column,row,x,y,waypoint,detour,shortened_length,geometric_length,crosses_obstacle,"
      "reversed_jump,missing";
  text += kCsvLineEnd;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const DetourCell& c = cells[i];
    AppendCell(text, grid.Cell(i));
    AppendCsvNumber(text, scene.FileId(c.waypoint));
    text += ',';
    if (c.detour.value) AppendCsvNumber(text, *c.detour.value);
    text += ',';
    // Each length depends on its own found flag, so a row without a detour can still show one or
    // both lengths.
    if (c.shortenedFound) AppendCsvNumber(text, c.shortenedLength);
    text += ',';
    if (c.geometricFound) AppendCsvNumber(text, c.geometricLength);
    text += ',';
    AppendCsvNumber(text, c.crossings);
    text += ',';
    AppendCsvNumber(text, c.reversed);
    text += ',';
    // The reason is written when there is no ratio; otherwise this last field stays empty.
    if (!c.detour.value) AppendCsvText(text, c.detour.missing);
    text += kCsvLineEnd;
  }
  return text;
}

std::string UnseenCsv(const HeatGrid& grid, const UnseenMap& map) {
  std::string text = "column,row,x,y,seen";
  text += kCsvLineEnd;
  for (std::size_t i = 0; i < map.seen.size(); ++i) {
    AppendCell(text, grid.Cell(i));
    text += map.seen[i] ? '1' : '0';
    text += kCsvLineEnd;
  }
  return text;
}

std::string UsageCsv(const LabScene& scene, const LinkUsage& usage) {
  std::string text = "from,link,to,taken";
  text += kCsvLineEnd;
  for (std::size_t w = 0; w < scene.Size(); ++w) {
    const auto& links = scene.At(w)->links.items;
    // Links are numbered from 0 in the waypoint's own order, and a link that was not taken still
    // gets its row, with 0.
    for (std::size_t l = 0; l < links.size(); ++l) {
      AppendCsvNumber(text, scene.FileId(w));
      text += ',';
      AppendCsvNumber(text, l);
      text += ',';
      AppendCsvNumber(text, scene.FileId(scene.IndexOf(*links[l]->target)));
      text += ',';
      AppendCsvNumber(text, usage.Taken(w, l));
      text += kCsvLineEnd;
    }
  }
  return text;
}
