#include "lab/optima/obstacle_geometry.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/truncate.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;

// Every coordinate here is a float or an int32 held exactly as a double, so CGAL's filtered
// predicates decide every sign exactly; no point is ever constructed from others.
Point ToPoint(const PlanePoint& p) { return Point(p.x, p.z); }

struct Segment {
  Point s, t;
  double minX, maxX, minZ, maxZ;
};

// A convex corner: the free angle runs counterclockwise from the ray towards first to the ray
// towards second (more than 180 degrees); a free end has a single ray and the whole turn free.
struct CornerData {
  Point p;
  Point first;
  Point second;
  bool single;
};

// Which sides of a directed sight line a path along it may not use near a stretch of it.
constexpr int kLeft = 1;
constexpr int kRight = 2;

struct Contact {
  Point lo, hi;  // along the sight line, lo first
  int banned;
};

struct Ray {
  std::int64_t dx, dz;
  Point end;
};

bool UpperHalf(const Ray& r) { return r.dz > 0 || (r.dz == 0 && r.dx > 0); }

__int128 Cross(const Ray& a, const Ray& b) {
  return static_cast<__int128>(a.dx) * b.dz - static_cast<__int128>(a.dz) * b.dx;
}

// Counterclockwise from the direction of +x.
bool AngleLess(const Ray& a, const Ray& b) {
  const bool ua = UpperHalf(a), ub = UpperHalf(b);
  if (ua != ub) return ua;
  return Cross(a, b) > 0;
}

// Whether p lies on the closed segment s-t (which may be a point).
bool OnSegment(const Point& p, const Point& s, const Point& t) {
  if (CGAL::orientation(s, t, p) != CGAL::COLLINEAR) return false;
  if (s == t) return p == s;
  return CGAL::collinear_are_ordered_along_line(s, p, t);
}

enum class SideRule { Free, Left, Right, Blocked };

// What the corner's free angle asks of a path leaving corner.p towards q.
SideRule RuleAt(const CornerData& c, const Point& q) {
  if (c.single) return SideRule::Free;
  const auto o1 = CGAL::orientation(c.p, c.first, q);
  const auto o2 = CGAL::orientation(c.p, c.second, q);
  // Along a boundary ray: the free angle lies on one side of the path.
  if (o1 == CGAL::COLLINEAR && CGAL::angle(c.first, c.p, q) == CGAL::ACUTE) return SideRule::Left;
  if (o2 == CGAL::COLLINEAR && CGAL::angle(c.second, c.p, q) == CGAL::ACUTE)
    return SideRule::Right;
  // The rest of the turn (from second on to first) is less than 180 degrees, so convex.
  if (o2 != CGAL::RIGHT_TURN && o1 != CGAL::LEFT_TURN) return SideRule::Blocked;
  return SideRule::Free;
}

int Banned(SideRule rule, bool reversed) {
  if (rule == SideRule::Left) return reversed ? kLeft : kRight;
  if (rule == SideRule::Right) return reversed ? kRight : kLeft;
  return 0;
}

// A uniform grid over the segments' bounding box: cell c lists the segments whose bounding box
// overlaps it, items[start[c] .. start[c + 1]).
struct SegmentGrid {
  double originX = 0, originZ = 0, cell = 1;
  std::int64_t columns = 0, rows = 0;
  std::vector<std::uint32_t> start;
  std::vector<std::uint32_t> items;

  std::int64_t ColumnOf(double x) const { return Floor((x - originX) / cell); }
  std::int64_t RowOf(double z) const { return Floor((z - originZ) / cell); }
  // Beyond the grid on either side stays beyond it, without overflow.
  static std::int64_t Floor(double v) {
    if (!(v > -1e15)) return -1;
    if (v > 1e15) return std::numeric_limits<std::int64_t>::max() / 4;
    return static_cast<std::int64_t>(std::floor(v));
  }
};

}  // namespace

struct ObstacleGeometry::Data {
  std::vector<Segment> segments;  // of nonzero length
  std::vector<Point> points;      // zero-length obstacles
  std::vector<CornerData> corners;
  SegmentGrid grid;
};

ObstacleGeometry::ObstacleGeometry(const ObstacleSet& obstacles) : data_(std::make_unique<Data>()) {
  Data& d = *data_;
  struct Ends {
    std::int64_t ax, ay, bx, by;
  };
  std::vector<Ends> ends;
  for (const auto& o : obstacles.items) {
    const Ends e{TruncateToInt32(o->x1), TruncateToInt32(o->y1), TruncateToInt32(o->x2),
                 TruncateToInt32(o->y2)};
    const Point s(static_cast<double>(e.ax), static_cast<double>(e.ay));
    const Point t(static_cast<double>(e.bx), static_cast<double>(e.by));
    if (s == t) {
      d.points.push_back(s);
      continue;
    }
    ends.push_back(e);
    d.segments.push_back({s, t, std::min(s.x(), t.x()), std::max(s.x(), t.x()),
                          std::min(s.y(), t.y()), std::max(s.y(), t.y())});
  }

  // Candidate corners: every end, once, in order.
  std::vector<std::pair<std::int64_t, std::int64_t>> seen;
  for (const Ends& e : ends) {
    for (const auto& [vx, vz] : {std::pair{e.ax, e.ay}, std::pair{e.bx, e.by}}) {
      if (std::find(seen.begin(), seen.end(), std::pair{vx, vz}) != seen.end()) continue;
      seen.emplace_back(vx, vz);
      const Point v(static_cast<double>(vx), static_cast<double>(vz));
      std::vector<Ray> rays;
      bool inside = false;
      for (std::size_t k = 0; k < ends.size() && !inside; ++k) {
        const Ends& f = ends[k];
        if (f.ax == vx && f.ay == vz) {
          rays.push_back({f.bx - vx, f.by - vz, d.segments[k].t});
        } else if (f.bx == vx && f.by == vz) {
          rays.push_back({f.ax - vx, f.ay - vz, d.segments[k].s});
        } else if (OnSegment(v, d.segments[k].s, d.segments[k].t)) {
          inside = true;  // an obstacle passes straight through: at most 180 degrees free
        }
      }
      if (inside) continue;
      std::sort(rays.begin(), rays.end(), AngleLess);
      // Obstacles overlapping from this end give the same direction more than once.
      std::vector<Ray> distinct;
      for (const Ray& r : rays) {
        if (!distinct.empty() && !AngleLess(distinct.back(), r)) continue;
        distinct.push_back(r);
      }
      if (distinct.size() == 1) {
        d.corners.push_back({v, distinct[0].end, distinct[0].end, true});
        continue;
      }
      for (std::size_t i = 0; i < distinct.size(); ++i) {
        const Ray& a = distinct[i];
        const Ray& b = distinct[(i + 1) % distinct.size()];
        if (Cross(a, b) < 0) {
          d.corners.push_back({v, a.end, b.end, false});
          break;
        }
      }
    }
  }
  BuildGrid();
}

ObstacleGeometry::~ObstacleGeometry() = default;

std::size_t ObstacleGeometry::CornerCount() const { return data_->corners.size(); }

PlanePoint ObstacleGeometry::Corner(std::size_t corner) const {
  const Point& p = data_->corners[corner].p;
  return {p.x(), p.y()};
}

bool ObstacleGeometry::OnObstacle(const PlanePoint& p) const {
  const Point q = ToPoint(p);
  for (const Point& point : data_->points) {
    if (point == q) return true;
  }
  for (const Segment& s : data_->segments) {
    if (q.x() < s.minX || q.x() > s.maxX || q.y() < s.minZ || q.y() > s.maxZ) continue;
    if (OnSegment(q, s.s, s.t)) return true;
  }
  return false;
}

namespace {

// The segments of a uniform grid's cells that a straight line from a to b may meet: each
// segment is listed in every cell its bounding box overlaps, and the line visits every cell of
// each column it spans whose rows its stretch of the column reaches, widened by a margin, from
// a's end towards b's. A segment may be handed over more than once.
template <typename Visit>
bool ForEachNearSegment(const SegmentGrid& grid, const Point& a, const Point& b, Visit&& visit) {
  if (grid.columns == 0) return true;
  const double ax = a.x(), az = a.y(), bx = b.x(), bz = b.y();
  const double minX = std::min(ax, bx), maxX = std::max(ax, bx);
  const auto column = [&](double x) { return grid.ColumnOf(x); };
  const std::int64_t c0 = column(minX), c1 = column(maxX);
  if (c1 < 0 || c0 >= grid.columns) return true;
  const std::int64_t first = std::max<std::int64_t>(c0, 0);
  const std::int64_t last = std::min<std::int64_t>(c1, grid.columns - 1);
  const bool leftward = bx < ax;
  const bool upward = bz < az;
  const double dx = bx - ax, dz = bz - az;
  const double margin = 1.0 + 1e-9 * (std::abs(ax) + std::abs(az) + std::abs(bx) + std::abs(bz));
  for (std::int64_t k = 0; k <= last - first; ++k) {
    const std::int64_t c = leftward ? last - k : first + k;
    // The line's stretch within the column's x range.
    const double x0 = std::max(minX, grid.originX + static_cast<double>(c) * grid.cell);
    const double x1 = std::min(maxX, grid.originX + static_cast<double>(c + 1) * grid.cell);
    double z0, z1;
    if (dx == 0.0) {
      z0 = std::min(az, bz);
      z1 = std::max(az, bz);
    } else {
      const double za = az + (x0 - ax) * dz / dx, zb = az + (x1 - ax) * dz / dx;
      z0 = std::min(za, zb);
      z1 = std::max(za, zb);
    }
    const std::int64_t r0 = std::max<std::int64_t>(grid.RowOf(z0 - margin), 0);
    const std::int64_t r1 = std::min<std::int64_t>(grid.RowOf(z1 + margin), grid.rows - 1);
    for (std::int64_t j = 0; j <= r1 - r0; ++j) {
      const std::int64_t r = upward ? r1 - j : r0 + j;
      const std::size_t cell = static_cast<std::size_t>(r * grid.columns + c);
      for (std::uint32_t e = grid.start[cell]; e < grid.start[cell + 1]; ++e)
        if (!visit(grid.items[e])) return false;
    }
  }
  return true;
}

}  // namespace

void ObstacleGeometry::BuildGrid() {
  Data& d = *data_;
  SegmentGrid& g = d.grid;
  if (d.segments.empty()) return;
  double minX = d.segments[0].minX, maxX = d.segments[0].maxX;
  double minZ = d.segments[0].minZ, maxZ = d.segments[0].maxZ;
  for (const Segment& s : d.segments) {
    minX = std::min(minX, s.minX);
    maxX = std::max(maxX, s.maxX);
    minZ = std::min(minZ, s.minZ);
    maxZ = std::max(maxZ, s.maxZ);
  }
  // About one segment a cell, at most 1024 cells a side.
  const double extent = std::max({maxX - minX, maxZ - minZ, 1.0});
  const double side = std::clamp(std::sqrt(static_cast<double>(d.segments.size())), 1.0, 1024.0);
  g.cell = std::max(extent / side, 1.0);
  g.originX = minX;
  g.originZ = minZ;
  g.columns = std::min<std::int64_t>(static_cast<std::int64_t>((maxX - minX) / g.cell) + 1, 1024);
  g.rows = std::min<std::int64_t>(static_cast<std::int64_t>((maxZ - minZ) / g.cell) + 1, 1024);
  const auto cells = [&](const Segment& s, auto&& each) {
    const std::int64_t c0 = std::clamp<std::int64_t>(g.ColumnOf(s.minX), 0, g.columns - 1);
    const std::int64_t c1 = std::clamp<std::int64_t>(g.ColumnOf(s.maxX), 0, g.columns - 1);
    const std::int64_t r0 = std::clamp<std::int64_t>(g.RowOf(s.minZ), 0, g.rows - 1);
    const std::int64_t r1 = std::clamp<std::int64_t>(g.RowOf(s.maxZ), 0, g.rows - 1);
    for (std::int64_t r = r0; r <= r1; ++r)
      for (std::int64_t c = c0; c <= c1; ++c) each(static_cast<std::size_t>(r * g.columns + c));
  };
  g.start.assign(static_cast<std::size_t>(g.columns * g.rows) + 1, 0);
  for (const Segment& s : d.segments) cells(s, [&](std::size_t c) { ++g.start[c + 1]; });
  for (std::size_t c = 1; c < g.start.size(); ++c) g.start[c] += g.start[c - 1];
  g.items.resize(g.start.back());
  std::vector<std::uint32_t> fill(g.start.begin(), g.start.end() - 1);
  for (std::size_t i = 0; i < d.segments.size(); ++i)
    cells(d.segments[i], [&](std::size_t c) { g.items[fill[c]++] = static_cast<std::uint32_t>(i); });
}

bool ObstacleGeometry::Sees(const PlanePoint& a, std::optional<std::size_t> aCorner,
                            const PlanePoint& b, std::optional<std::size_t> bCorner,
                            std::uint32_t* blocker) const {
  const Data& d = *data_;
  return SeesAmong(a, aCorner, b, bCorner, [&](const Point& pa, const Point& pb, auto&& visit) {
    // A segment that blocks outright decides the answer alone, so the last one is tried first.
    if (blocker && *blocker < d.segments.size() && !visit(d.segments[*blocker])) return false;
    return ForEachNearSegment(d.grid, pa, pb, [&](std::uint32_t i) {
      if (visit(d.segments[i])) return true;
      if (blocker) *blocker = i;
      return false;
    });
  });
}

bool ObstacleGeometry::PlainSees(const PlanePoint& a, std::optional<std::size_t> aCorner,
                                 const PlanePoint& b, std::optional<std::size_t> bCorner) const {
  const Data& d = *data_;
  return SeesAmong(a, aCorner, b, bCorner, [&](const Point&, const Point&, auto&& visit) {
    for (const Segment& s : d.segments)
      if (!visit(s)) return false;
    return true;
  });
}

template <typename Candidates>
bool ObstacleGeometry::SeesAmong(const PlanePoint& aPlane, std::optional<std::size_t> aCorner,
                                 const PlanePoint& bPlane, std::optional<std::size_t> bCorner,
                                 Candidates&& candidates) const {
  const Point a = ToPoint(aPlane);
  const Point b = ToPoint(bPlane);
  if (a == b) return true;
  const Data& d = *data_;

  std::vector<Contact> contacts;
  if (aCorner) {
    const SideRule rule = RuleAt(d.corners[*aCorner], b);
    if (rule == SideRule::Blocked) return false;
    if (const int banned = Banned(rule, false)) contacts.push_back({a, a, banned});
  }
  if (bCorner) {
    const SideRule rule = RuleAt(d.corners[*bCorner], a);
    if (rule == SideRule::Blocked) return false;
    if (const int banned = Banned(rule, true)) contacts.push_back({b, b, banned});
  }

  // Positions along the line from a to b, for points known to lie on it.
  const auto direction = CGAL::compare_xy(b, a);
  const auto before = [direction](const Point& p, const Point& q) {
    return CGAL::compare_xy(p, q) == -direction;
  };
  const auto strictlyInside = [&](const Point& p) { return before(a, p) && before(p, b); };

  const double minX = std::min(a.x(), b.x()), maxX = std::max(a.x(), b.x());
  const double minZ = std::min(a.y(), b.y()), maxZ = std::max(a.y(), b.y());
  // False when the segment blocks the line outright; otherwise it adds its contacts, if any.
  // The answer depends only on which segments are handed over, not on their order or repeats.
  const auto examine = [&](const Segment& s) {
    if (s.maxX < minX || s.minX > maxX || s.maxZ < minZ || s.minZ > maxZ) return true;
    const auto o1 = CGAL::orientation(a, b, s.s);
    const auto o2 = CGAL::orientation(a, b, s.t);
    if (o1 == o2 && o1 != CGAL::COLLINEAR) return true;  // wholly on one side
    if (o1 != CGAL::COLLINEAR && o2 != CGAL::COLLINEAR) {
      // The obstacle passes through the line at a point inside itself.
      const auto p1 = CGAL::orientation(s.s, s.t, a);
      const auto p2 = CGAL::orientation(s.s, s.t, b);
      if (p1 == p2 && p1 != CGAL::COLLINEAR) return true;  // beyond a or b
      // Through the open segment: blocked. Through a or b: that place lies inside an
      // obstacle, which no place may.
      return false;
    }
    if (o1 == CGAL::COLLINEAR && o2 == CGAL::COLLINEAR) {
      Point lo = s.s, hi = s.t;
      if (before(hi, lo)) std::swap(lo, hi);
      if (before(hi, a) || before(b, lo)) return true;
      if (before(lo, a)) lo = a;
      if (before(b, hi)) hi = b;
      contacts.push_back({lo, hi, 0});
      return true;
    }
    // One end on the line, the obstacle going off to one side from it.
    const Point& touch = o1 == CGAL::COLLINEAR ? s.s : s.t;
    const auto side = o1 == CGAL::COLLINEAR ? o2 : o1;
    // At a or b it is one of the corner's own rays, which its free angle already allows for.
    if (!strictlyInside(touch)) return true;
    contacts.push_back({touch, touch, side == CGAL::LEFT_TURN ? kLeft : kRight});
    return true;
  };
  if (!candidates(a, b, examine)) return false;
  if (contacts.empty()) return true;

  // Each connected stretch of contact must be passed on one side as a whole.
  std::sort(contacts.begin(), contacts.end(),
            [&](const Contact& p, const Contact& q) { return before(p.lo, q.lo); });
  Point end = contacts[0].hi;
  int banned = 0;
  for (const Contact& c : contacts) {
    if (before(end, c.lo)) {
      banned = 0;
      end = c.hi;
    } else if (before(end, c.hi)) {
      end = c.hi;
    }
    banned |= c.banned;
    if (banned == (kLeft | kRight)) return false;
  }
  return true;
}

PlaneFit FitOf(const ObstacleGeometry& geometry, float x, float y, float z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return PlaneFit::notFinite;
  if (y != 0.0f) return PlaneFit::notInPlane;
  if (geometry.OnObstacle({x, z})) return PlaneFit::onObstacle;
  return PlaneFit::fits;
}

std::string UnfitReason(PlaneFit fit, const char* role) {
  const std::string the = std::string("the ") + role;
  switch (fit) {
    case PlaneFit::fits:
      break;
    case PlaneFit::notFinite:
      return the + "'s position is not finite";
    case PlaneFit::notInPlane:
      return the + "'s y is not 0";
    case PlaneFit::onObstacle:
      return the + " lies on an obstacle";
  }
  return "";
}
