#pragma once
// The numbers behind the heatmaps as CSV text, in the study CSV's form: a header line, then one
// line per cell by rows (per link for usage); waypoints as file ids, a missing figure as an
// empty field with its reason in `missing`.
//
//   detour: column,row,x,y,waypoint,detour,shortened_length,geometric_length,
//           crosses_obstacle,reversed_jump,missing
//   unseen: column,row,x,y,seen
//   usage:  from,link,to,taken

#include <string>
#include <vector>

#include "lab/heatmap/detour_map.h"
#include "lab/heatmap/heat_grid.h"
#include "lab/lab_scene.h"
#include "lab/heatmap/link_usage.h"
#include "lab/heatmap/unseen_map.h"

std::string DetourCsv(const LabScene& scene, const HeatGrid& grid,
                      const std::vector<DetourCell>& cells);
std::string UnseenCsv(const HeatGrid& grid, const UnseenMap& map);
std::string UsageCsv(const LabScene& scene, const LinkUsage& usage);
