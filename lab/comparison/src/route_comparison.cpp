/*
 * Divides the lengths of one query's routes by each other and puts into words why a quotient fell
 * below 1. ComputeRatios wraps each route as a term, and Quotient either divides two terms or
 * records why it cannot. ExplainRatios works from those results and from the flagged steps, so the
 * flags and the ratios must both be filled before it is called.
 */
#include "lab/comparison/route_comparison.h"

#include <cmath>
#include <sstream>

namespace {

std::string Steps(const std::vector<std::size_t>& steps) {
  std::ostringstream s;
  for (std::size_t i = 0; i < steps.size(); ++i) s << (i ? ", " : "") << steps[i];
  return s.str();
}

}  // namespace

Ratio Quotient(const RatioTerm& top, const RatioTerm& bottom) {
  Ratio r;
  // Existence is tested first, since the length of a route that was not found means nothing, and
  // zero last. When both terms fail the same test, the top one is named. Two lengths of 0, as when
  // start and goal are the same point, give a reason and not a NaN.
  if (!top.found || !bottom.found) {
    r.missing = std::string("no ") + (!top.found ? top.name : bottom.name);
  } else if (!std::isfinite(top.value) || !std::isfinite(bottom.value)) {
    r.missing = std::string("the ") + (!std::isfinite(top.value) ? top.name : bottom.name) +
                "'s length is not finite";
  } else if (bottom.value == 0.0) {
    r.missing = std::string("the ") + bottom.name + "'s length is 0";
  } else {
    r.value = top.value / bottom.value;
  }
  return r;
}

const char* RatioName(RatioKind kind) {
  switch (kind) {
    case RatioKind::greedy:
      return "greedy";
    case RatioKind::shortened:
      return "shortened";
    case RatioKind::placement:
      return "placement";
    case RatioKind::total:
      return "total";
  }
  // Reached only with a value that is none of the enumerators.
  return "?";
}

void ComputeRatios(RouteComparison& c) {
  const RatioTerm greedy{c.editor.greedy.found, c.editor.greedy.length, "greedy route"};
  const RatioTerm shortened{c.editor.shortened.found, c.editor.shortened.length,
                            "shortened route"};
  const RatioTerm graph{c.graph.found, c.graph.length, "graph optimum"};
  const RatioTerm geometric{c.geometric.found, c.geometric.length, "geometric optimum"};
  // The positions must follow kRatioKinds, because Of uses the kind itself as the index. With
  // shortened 132, graph 120 and geometric 100, shortened is 1.1, placement 1.2 and total 1.32,
  // the product of the two.
  c.ratios[0] = Quotient(greedy, graph);
  c.ratios[1] = Quotient(shortened, graph);
  c.ratios[2] = Quotient(graph, geometric);
  c.ratios[3] = Quotient(shortened, geometric);
}

std::vector<std::string> ExplainRatios(const RouteComparison& c) {
  std::vector<std::string> lines;
  const auto& shortened = c.editor.shortened;
  for (RatioKind kind : kRatioKinds) {
    const Ratio& r = c.Of(kind);
    // The comparison has no tolerance, so a ratio a rounding error below 1 is explained too; the
    // fallback texts below cover that case.
    if (!r.value || *r.value >= 1.0) continue;
    std::ostringstream why;
    why << RatioName(kind) << " is below 1: ";
    std::vector<std::string> causes;
    const bool overGraph = kind == RatioKind::greedy || kind == RatioKind::shortened;
    if (kind == RatioKind::shortened || kind == RatioKind::total) {
      if (!shortened.reversedJump.empty())
        causes.push_back("the shortened route jumps against the only link between two waypoints "
                         "(steps " + Steps(shortened.reversedJump) +
                         "), which the graph optimum may not use");
      // Crossed obstacles count as a cause for total alone: the graph optimum may use such links
      // as well, so they give the shortened route no advantage over it.
      if (kind == RatioKind::total && !shortened.crossesObstacle.empty())
        causes.push_back("the shortened route takes links that an obstacle crosses (steps " +
                         Steps(shortened.crossesObstacle) + ")");
    }
    if (kind == RatioKind::placement && !c.graphCrossesObstacle.empty())
      causes.push_back("the graph optimum takes links that an obstacle crosses (steps " +
                       Steps(c.graphCrossesObstacle) +
                       "): links are renewed only when a waypoint is added, and a loaded file "
                       "keeps them as saved");
    if (causes.empty()) {
      causes.push_back(
          overGraph
              ? "no step is flagged; the editor's lengths are sums in double, in another order"
              : "no step is flagged: either the editor's Distance, which rounds differences and "
                "squares to float, measures the route shorter than the plane does, or a link "
                "passes an obstacle that the editor's sight test does not see (it cuts "
                "positions to whole numbers first)");
    }
    for (std::size_t i = 0; i < causes.size(); ++i) why << (i ? "; " : "") << causes[i];
    lines.push_back(why.str());
  }
  return lines;
}
