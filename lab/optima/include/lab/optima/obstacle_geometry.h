#pragma once
// The obstacles as the plane's closed segments, with the exact tests the geometric optimum is
// built on. Each obstacle is the segment between its ends as the editor's sight test takes them
// (each coordinate truncated to int32; an open obstacle's second end is (-1, y2), as there).
//
// A path may come as close to the obstacles as it likes: it may run alongside one and bend
// around a free end, but it never crosses one, nor passes through a point where obstacles meet
// from both of its sides. Shortest paths bend only at convex corners: ends of obstacles where
// every obstacle through the point ends there and the free angle between two of them exceeds
// 180 degrees. Every test is exact (orientation predicates that never round the wrong way).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lab/optima/plane_point.h"
#include "scene/obstacle_set.h"

class ObstacleGeometry {
 public:
  explicit ObstacleGeometry(const ObstacleSet& obstacles);
  ~ObstacleGeometry();
  ObstacleGeometry(const ObstacleGeometry&) = delete;
  ObstacleGeometry& operator=(const ObstacleGeometry&) = delete;

  // The convex corners, in the order of their obstacles' ends (first end, then second, by
  // obstacle), each once.
  std::size_t CornerCount() const;
  PlanePoint Corner(std::size_t corner) const;

  // Whether the point lies on an obstacle (its ends included; a zero-length obstacle is its
  // point).
  bool OnObstacle(const PlanePoint& p) const;

  // Whether the straight path between two places is one a path may take (see above). A place
  // is a point off every obstacle, or a corner (its index), which the path must leave into
  // the corner's free angle. Symmetric. Only the obstacles near the line are examined, found
  // through a grid over them. blocker, when given, names an obstacle to try first (the one that
  // blocked a sight before, which often blocks the next one too) and is set to the one that
  // blocks this sight outright, if any; the answer is the same either way.
  bool Sees(const PlanePoint& a, std::optional<std::size_t> aCorner, const PlanePoint& b,
            std::optional<std::size_t> bCorner, std::uint32_t* blocker = nullptr) const;
  // The same answer from examining every obstacle; Sees's reference.
  bool PlainSees(const PlanePoint& a, std::optional<std::size_t> aCorner, const PlanePoint& b,
                 std::optional<std::size_t> bCorner) const;

 private:
  void BuildGrid();
  // The answer from the segments candidates(a, b, visit) hands to visit (stopping when visit
  // returns false), which must include every segment that meets the line from a to b.
  template <typename Candidates>
  bool SeesAmong(const PlanePoint& a, std::optional<std::size_t> aCorner, const PlanePoint& b,
                 std::optional<std::size_t> bCorner, Candidates&& candidates) const;

  struct Data;
  std::unique_ptr<Data> data_;
};

// Whether the geometric optimum applies to a waypoint at a position, and if not, why.
enum class PlaneFit { fits, notFinite, notInPlane, onObstacle };
PlaneFit FitOf(const ObstacleGeometry& geometry, float x, float y, float z);
// The reason in words, for the waypoint's role ("start", "goal").
std::string UnfitReason(PlaneFit fit, const char* role);
