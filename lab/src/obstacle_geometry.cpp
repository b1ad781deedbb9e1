#include "lab/obstacle_geometry.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>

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

}  // namespace

struct ObstacleGeometry::Data {
  std::vector<Segment> segments;  // of nonzero length
  std::vector<Point> points;      // zero-length obstacles
  std::vector<CornerData> corners;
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

bool ObstacleGeometry::Sees(const PlanePoint& aPlane, std::optional<std::size_t> aCorner,
                            const PlanePoint& bPlane, std::optional<std::size_t> bCorner) const {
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
  for (const Segment& s : d.segments) {
    if (s.maxX < minX || s.minX > maxX || s.maxZ < minZ || s.minZ > maxZ) continue;
    const auto o1 = CGAL::orientation(a, b, s.s);
    const auto o2 = CGAL::orientation(a, b, s.t);
    if (o1 == o2 && o1 != CGAL::COLLINEAR) continue;  // wholly on one side
    if (o1 != CGAL::COLLINEAR && o2 != CGAL::COLLINEAR) {
      // The obstacle passes through the line at a point inside itself.
      const auto p1 = CGAL::orientation(s.s, s.t, a);
      const auto p2 = CGAL::orientation(s.s, s.t, b);
      if (p1 == p2 && p1 != CGAL::COLLINEAR) continue;  // beyond a or b
      // Through the open segment: blocked. Through a or b: that place lies inside an
      // obstacle, which no place may.
      return false;
    }
    if (o1 == CGAL::COLLINEAR && o2 == CGAL::COLLINEAR) {
      Point lo = s.s, hi = s.t;
      if (before(hi, lo)) std::swap(lo, hi);
      if (before(hi, a) || before(b, lo)) continue;
      if (before(lo, a)) lo = a;
      if (before(b, hi)) hi = b;
      contacts.push_back({lo, hi, 0});
      continue;
    }
    // One end on the line, the obstacle going off to one side from it.
    const Point& touch = o1 == CGAL::COLLINEAR ? s.s : s.t;
    const auto side = o1 == CGAL::COLLINEAR ? o2 : o1;
    // At a or b it is one of the corner's own rays, which its free angle already allows for.
    if (!strictlyInside(touch)) continue;
    contacts.push_back({touch, touch, side == CGAL::LEFT_TURN ? kLeft : kRight});
  }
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
