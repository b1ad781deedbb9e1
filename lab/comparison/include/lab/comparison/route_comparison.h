#pragma once
// The four routes of one query and how far each is from the best one.
//
//   greedy    = greedy / graph optimum      (the loss from the search)
//   shortened = shortened / graph optimum
//   placement = graph optimum / geometric optimum   (the loss from where the waypoints stand)
//   total     = shortened / geometric optimum
//
// A ratio is missing, with its reason, where a route is missing or the quotient does not
// exist. A ratio below 1 is a finding: Explain names the cause.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "lab/comparison/editor_routes.h"
#include "lab/optima/geometric_optimum.h"
#include "lab/optima/graph_optimum.h"

struct Ratio {
  std::optional<double> value;
  std::string missing;  // why value is missing
};

enum class RatioKind { greedy, shortened, placement, total };
inline constexpr std::array<RatioKind, 4> kRatioKinds = {RatioKind::greedy, RatioKind::shortened,
                                                         RatioKind::placement, RatioKind::total};
const char* RatioName(RatioKind kind);

struct RouteComparison {
  std::size_t start = 0;  // record indices
  std::size_t goal = 0;
  EditorRoutes editor;
  GraphPath graph;
  std::vector<std::size_t> graphCrossesObstacle;  // steps of the graph optimum, as EditorRoute's
  GeometricPath geometric;
  std::array<Ratio, 4> ratios;  // in kRatioKinds' order

  const Ratio& Of(RatioKind kind) const { return ratios[static_cast<std::size_t>(kind)]; }
};

// One side of a ratio: whether the route exists, its length, and its name for the reasons.
struct RatioTerm {
  bool found = false;
  double value = 0.0;
  const char* name = "";
};

// top / bottom, or missing with the reason: a route is missing, a length is not finite, or
// the divisor is 0.
Ratio Quotient(const RatioTerm& top, const RatioTerm& bottom);

// Fills the ratios from the four routes.
void ComputeRatios(RouteComparison& c);

// In words, why each ratio below 1 is below 1; empty when none is.
std::vector<std::string> ExplainRatios(const RouteComparison& c);
