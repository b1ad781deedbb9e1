// The route search with its trace hook: without a listener (the search the editor runs), against
// the search as it was before the hook was added, kept here word for word as the baseline; and
// with a listener that records every event, as the trace command does.
//
// Each repetition searches between the same 64 pairs of waypoints of the scene in turn (each
// search after the one before, as the editor's follow one another); the figure is the time of
// one search.

#include <chrono>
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

// Searches between kPairs pairs of waypoints in turn, the same pairs for every variant and
// repetition; the figure is the time per search.
constexpr std::size_t kPairs = 64;

void Search(benchmark::State& state, const SceneSetup& setup, Variant variant) {
  PreparedScene& p = SharedScene(setup);
  const auto& items = p.master->items;
  RouteSearch search;
  Recorder recorder;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < kPairs; ++k) {
      const auto [start, goal] = SearchEndpoints(k, items.size());
      search.start = items[start].get();
      search.goal = items[goal].get();
      switch (variant) {
        case Variant::before:
          benchmark::DoNotOptimize(FindRouteBeforeTheHook(search));
          break;
        case Variant::silent:
          benchmark::DoNotOptimize(search.FindRoute());
          break;
        case Variant::recorded:
          recorder.events.clear();
          benchmark::DoNotOptimize(search.FindRoute(recorder));
          break;
      }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    state.SetIterationTime(took.count() / kPairs);
  }
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.trace",
      "`trace`: `FindRoute` between two random waypoints of the scene, per search of 64 made in "
      "turn. Reference: the search as "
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
      RegisterTimed(
          name, [setup, variant](benchmark::State& s) { Search(s, setup, variant); }, 31);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
