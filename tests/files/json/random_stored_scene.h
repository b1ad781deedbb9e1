/*
 * Draws everything from the caller's generator, so a fixed seed repeats the same scenes. The graph
 * is built in two passes, records first and links after, because each link takes its target from
 * the ids already there and so always leads to a record. linkCounts runs alongside records, one
 * entry for each.
 */
#pragma once
// Random stored scenes for the JSON bridge's tests: odd floats (NaN payloads, infinities,
// subnormals, negative zero), file ids shared by two records, and counts stored as 0 or below.

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "files/stored_graph.h"
#include "files/stored_obstacles.h"

inline StoredGraph RandomGraph(std::mt19937& random) {
  const auto anyFloat = [&] {
    switch (random() % 4) {
      case 0: return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      case 1: return static_cast<float>(random() % 2000) / 8.0f;
      case 2: return static_cast<float>(static_cast<std::int32_t>(random())) * 1e-3f;
      default: return std::ldexp(static_cast<float>(random() % 1000), static_cast<int>(random() % 80) - 40);
    }
  };
  StoredGraph g;
  const int waypoints = static_cast<int>(random() % 12);
  g.count = waypoints == 0 && random() % 2 == 0 ? -static_cast<std::int32_t>(random() % 5) : waypoints;
  for (int i = 0; i < waypoints; ++i) {
    WaypointRecord r;
    // Ids run from -5 to 14. The cast comes before the subtraction, which would wrap in the
    // generator's unsigned type.
    r.fileId = static_cast<std::int32_t>(random() % 20) - 5;
    r.position = {anyFloat(), anyFloat(), anyFloat()};
    g.records.push_back(r);
  }
  for (WaypointRecord& r : g.records) {
    const int links = static_cast<int>(random() % 6);
    for (int j = 0; j < links; ++j) {
      r.links.push_back({g.records[random() % g.records.size()].fileId, anyFloat()});
    }
    g.linkCounts.push_back(links == 0 && random() % 3 == 0
                               ? -static_cast<std::int32_t>(random() % 3)
                               : links);
  }
  return g;
}

inline StoredObstacles RandomObstacles(std::mt19937& random) {
  StoredObstacles o;
  const int count = static_cast<int>(random() % 6);
  for (int i = 0; i < count; ++i) {
    // The JSON form ties an obstacle's open flag to x2 being -1, so three ends in four are drawn
    // from -1, 0 and 1.
    const auto end = [&] {
      return random() % 4 == 0 ? static_cast<std::int32_t>(random())
                               : static_cast<std::int32_t>(random() % 3) - 1;
    };
    o.records.push_back({end(), end(), end(), end()});
  }
  o.count = count == 0 && random() % 2 == 0 ? -1 : count;
  return o;
}
