#pragma once
// A waypoint's links as the tests compare them: target id, link id and cost, in order.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "scene/waypoint.h"

struct LinkView {
  std::int32_t targetId;
  std::int32_t id;
  float cost;
  bool operator==(const LinkView&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LinkView& l) {
  return out << "{target " << l.targetId << ", id " << l.id << ", cost " << l.cost << "}";
}

// Every link also leads to the waypoint its target id names.
inline std::vector<LinkView> Links(const Waypoint& w) {
  std::vector<LinkView> links;
  for (const auto& l : w.links.items) {
    EXPECT_EQ(l->target->id, l->targetId);
    links.push_back({l->targetId, l->id, l->cost});
  }
  return links;
}
