#pragma once
// The detour map: for each cell of a grid, the waypoint the editor picks for a click there in
// start/goal mode (FindNearest, its own rule), and how much longer that waypoint's shortened
// route to the goal is than the geometric optimum from the waypoint's position:
//
//   detour = shortened route / geometric optimum
//
// missing, with the reason, where the click picks the goal itself, no route is found, or the
// optimum does not apply. DetourMap answers each picked waypoint once (one search and one
// geometric optimum for all the cells that pick it, over the corners' graph shared by all);
// PlainDetourMap answers every cell from scratch and is its reference: both give the same
// figures bit for bit.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lab/heatmap/heat_grid.h"
#include "lab/lab_scene.h"
#include "lab/comparison/route_comparison.h"

struct DetourCell {
  // The record the click picks.
  std::size_t waypoint = 0;
  bool shortenedFound = false;
  double shortenedLength = 0.0;
  bool geometricFound = false;
  double geometricLength = 0.0;
  Ratio detour;
  // Steps of the shortened route that an obstacle crosses, or that go against the only link:
  // the causes of a detour below 1 (see ExplainRatios).
  std::uint32_t crossings = 0;
  std::uint32_t reversed = 0;

  bool Flagged() const { return crossings != 0 || reversed != 0; }
  bool operator==(const DetourCell&) const;
};

// Every cell of grid, by rows; goal is a record index of the scene.
std::vector<DetourCell> DetourMap(const LabScene& scene, const HeatGrid& grid, std::size_t goal);
std::vector<DetourCell> PlainDetourMap(const LabScene& scene, const HeatGrid& grid,
                                       std::size_t goal);

// Why the detour of a cell whose click picks the goal is missing (besides the reasons of
// Quotient and of the geometric optimum).
inline constexpr char kPicksGoalReason[] = "a click here picks the goal itself";
