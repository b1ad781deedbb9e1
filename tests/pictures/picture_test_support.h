/*
 * Builds waypoint records and solid-colour surfaces in one call each, and reads or writes single
 * pixels through a row-major index, so that a test can state its scene and the colours it expects
 * in a few short lines.
 */
#pragma once
// Small scenes and surfaces for the pictures' tests.

#include <cstdint>
#include <vector>

#include "files/waypoint_record.h"
#include "platform/surface.h"
#include "platform/types.h"

inline WaypointRecord Record(std::int32_t id, float x, float z, std::vector<std::int32_t> links) {
  WaypointRecord r;
  r.fileId = id;
  r.position = {x, 0, z};
  for (std::int32_t t : links) r.links.push_back({t, 1.0f});
  return r;
}

inline Surface Filled(LONG width, LONG height, std::uint32_t colour) {
  Surface s;
  s.Resize(width, height, colour);
  return s;
}

inline std::uint32_t At(const Surface& s, LONG x, LONG y) {
  // No bounds check: on a surface 100 wide, (40, 60) is element 6040.
  return s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
                  static_cast<std::size_t>(x)];
}

inline void Put(Surface& s, LONG x, LONG y, std::uint32_t colour) {
  s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
           static_cast<std::size_t>(x)] = colour;
}
