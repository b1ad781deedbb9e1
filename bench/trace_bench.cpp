// The route search with its trace hook: without a listener (the search the editor runs), against
// the search as it was before the hook was added, kept here word for word as the baseline; and
// with a listener that records every event, as the trace command does.
//
// Each repetition searches between another pair of waypoints of the scene, the same pairs for
// every variant, after a search between another pair (as the editor's searches follow one
// another).

#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "route/route_search.h"

namespace {

void AppendStep(RouteList& route, Waypoint* waypoint) {
  RouteStep* step = route.Create();
  step->waypoint = waypoint;
}

// RouteSearch::FindRoute before the hook, on the search's public fields.
bool FindRouteBeforeTheHook(RouteSearch& s) {
  s.ClearRoute();
  s.ClearVisited();
  if (s.goal == nullptr) return false;
  if (s.start == nullptr) return false;
  if (s.start == s.goal) {
    AppendStep(s.routeList, s.start);
    AppendStep(s.routeList, s.goal);
    return true;
  }

  s.goalPosition = s.goal->position;
  AppendStep(s.routeList, s.start);
  struct Candidate {
    bool* taken;
    double distance;
    Waypoint* target;
  };
  struct Scanned {
    bool kept = false;
    std::vector<Candidate> candidates;
  };
  std::unordered_map<const Waypoint*, Scanned> scanned;
  Waypoint* current = s.start;
  while (current != s.goal) {
    float best = std::numeric_limits<float>::max();
    bool* bestEntry = nullptr;
    Waypoint* bestTarget = nullptr;
    const auto consider = [&](bool& entry, double d, Waypoint* target) {
      if (d < static_cast<double>(best)) {
        best = static_cast<float>(d);
        bestEntry = &entry;
        bestTarget = target;
      }
    };
    auto [known, firstScan] = scanned.try_emplace(current);
    if (firstScan) {
      for (const auto& link : current->links.items) {
        bool& entry = s.visited.try_emplace(MakeLinkKey(*link), false).first->second;
        if (entry) continue;
        consider(entry, Distance(s.goalPosition, link->target->position), link->target);
      }
    } else {
      Scanned& again = known->second;
      if (!again.kept) {
        again.kept = true;
        again.candidates.reserve(current->links.items.size());
        for (const auto& link : current->links.items) {
          bool& entry = s.visited.try_emplace(MakeLinkKey(*link), false).first->second;
          again.candidates.push_back(
              {&entry, Distance(s.goalPosition, link->target->position), link->target});
        }
      }
      for (const Candidate& c : again.candidates) {
        if (!*c.taken) consider(*c.taken, c.distance, c.target);
      }
    }

    if (bestEntry != nullptr) {
      *bestEntry = true;
      AppendStep(s.routeList, bestTarget);
      current = bestTarget;
      continue;
    }

    s.routeList.items.pop_back();
    if (s.routeList.items.empty()) return false;
    current = s.routeList.items.back()->waypoint;
  }
  return true;
}

// What the trace command's listener does with each event: keeps it.
class Recorder final : public RouteSearchListener {
 public:
  struct Event {
    int kind;
    const Waypoint* from;
    const Waypoint* to;
    std::size_t link;
    double distance;
  };
  std::vector<Event> events;

  void Look(const Waypoint& f, std::size_t l, const Waypoint& t, double d) override {
    events.push_back({0, &f, &t, l, d});
  }
  void Forward(const Waypoint& f, std::size_t l, const Waypoint& t, double d) override {
    events.push_back({1, &f, &t, l, d});
  }
  void Back(const Waypoint& f, const Waypoint* t) override { events.push_back({2, &f, t, 0, 0}); }
  void Goal(const Waypoint& g) override { events.push_back({3, &g, nullptr, 0, 0}); }
  void GiveUp() override { events.push_back({4, nullptr, nullptr, 0, 0}); }
  void Shortcut(std::size_t, std::size_t) override {}
};

enum class Variant { before, silent, recorded };

void Search(benchmark::State& state, const SceneSetup& setup, Variant variant, std::size_t& next) {
  PreparedScene& p = SharedScene(setup);
  const auto [start, goal] = SearchEndpoints(next++, p.master->items.size());
  RouteSearch search;
  search.start = p.master->items[goal].get();
  search.goal = p.master->items[start].get();
  search.FindRoute();
  search.start = p.master->items[start].get();
  search.goal = p.master->items[goal].get();
  Recorder recorder;
  switch (variant) {
    case Variant::before:
      TimeOnce(state, [&] { benchmark::DoNotOptimize(FindRouteBeforeTheHook(search)); });
      break;
    case Variant::silent:
      TimeOnce(state, [&] { benchmark::DoNotOptimize(search.FindRoute()); });
      break;
    case Variant::recorded:
      TimeOnce(state, [&] { benchmark::DoNotOptimize(search.FindRoute(recorder)); });
      break;
  }
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.trace",
      "`trace`: `FindRoute` between two random waypoints of the scene. Reference: the search as "
      "it was before the trace hook (kept word for word in the benchmark); fast: the search now, "
      "with no listener, as the editor runs it. `trace recorded`: the search with a listener that "
      "keeps every event, as the trace command runs it.");
  for (const SceneSetup setup : {SceneSetup{SceneKind::Open, 1000, 30, 1},
                                 SceneSetup{SceneKind::Medium, 1000, 300, 1},
                                 SceneSetup{SceneKind::Dense, 1000, 300, 1}}) {
    for (const auto& [name, variant] :
         {std::pair{"trace/" + setup.Name() + "/reference", Variant::before},
          std::pair{"trace/" + setup.Name() + "/fast", Variant::silent},
          std::pair{"trace recorded/" + setup.Name() + "/fast", Variant::recorded}}) {
      auto next = std::make_shared<std::size_t>(0);
      RegisterTimed(
          name,
          [setup, variant, next](benchmark::State& s) { Search(s, setup, variant, *next); }, 101);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
