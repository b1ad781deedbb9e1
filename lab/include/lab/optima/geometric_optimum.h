#pragma once
// The geometric optimum: the greatest lower bound of the lengths of paths in the plane from the
// start's position to the goal's that meet no obstacle (see ObstacleGeometry). Found over the
// visibility graph of the convex corners, with lengths in double.
//
// GeometricOptimum shares the work across the queries of a study: the corners' visibility graph
// is built once, each position's visible corners once (a Sighting), and one search over the
// corners runs per start (a CornerDistances); a query then only adds the goal's sightings.
// PlainGeometricOptimum solves one query from scratch and is its reference: both give the same
// lengths bit for bit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lab/optima/obstacle_geometry.h"
#include "lab/optima/plane_point.h"
#include "scene/vec3.h"

struct GeometricPath {
  bool found = false;
  // From the start's position to the goal's, through the corners it bends at.
  std::vector<PlanePoint> points;
  double length = 0.0;
  // Why there is no path, when found is false.
  std::string reason;
};

// The corners a position sees, ascending, with the distance to each; none when the position
// does not fit the plane.
struct Sighting {
  PlanePoint point;
  PlaneFit fit = PlaneFit::fits;
  std::vector<std::uint32_t> corners;
  std::vector<double> distances;
};

// One search from a start over the corners: the shortest known distance to each (infinite
// where none) and the corner it was reached from (or none: straight from the start).
struct CornerDistances {
  std::vector<double> distance;
  std::vector<std::uint32_t> previous;
  static constexpr std::uint32_t kFromStart = 0xFFFFFFFFu;
};

class GeometricOptimum {
 public:
  // Builds the corners' visibility graph, splitting the work over up to `threads` threads.
  GeometricOptimum(const ObstacleSet& obstacles, int threads = 1);

  const ObstacleGeometry& Geometry() const { return geometry_; }

  Sighting Sight(const Vec3& position) const;
  CornerDistances FromStart(const Sighting& start) const;
  GeometricPath Path(const Sighting& start, const CornerDistances& fromStart,
                     const Sighting& goal) const;
  // The same path for one goal alone: the search from the start stops once every corner left
  // is farther than the best way to the goal found so far, so that no corner it leaves out
  // could have been chosen. Bit for bit the path of Path with FromStart.
  GeometricPath PathTo(const Sighting& start, const Sighting& goal) const;

 private:
  // Dijkstra from the start's visible corners; settle(corner, distance) is told of each corner
  // as it is settled, before its edges are followed, and stops the search by returning false.
  template <typename Settle>
  CornerDistances Search(const Sighting& start, Settle&& settle) const;

  ObstacleGeometry geometry_;
  // The corners' graph: corner i sees targets_[first_[i] .. first_[i + 1]), ascending, at
  // lengths_ of the same entries.
  std::vector<std::size_t> first_;
  std::vector<std::uint32_t> targets_;
  std::vector<double> lengths_;
};

// The same optimum for one query, with nothing shared: a search over the start, the corners and
// the goal, each sight test made as the search reaches it.
GeometricPath PlainGeometricOptimum(const ObstacleGeometry& geometry, const Vec3& start,
                                    const Vec3& goal);

// The reasons a path is missing.
inline constexpr char kEnclosedReason[] =
    "no path around the obstacles joins the start and the goal (one of them is enclosed)";
