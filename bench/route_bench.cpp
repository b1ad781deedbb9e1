// The route search with the shortening after it, as the editor's endpoint click runs them, on
// the plain reference and on the fast path, over the same generated scenes.
//
// Each repetition searches between another pair of waypoints of the scene (the same pairs for
// both variants); the search empties the route and the visited set it starts with, which is
// timed too, as the editor's clock around the search covers it.

#include <chrono>
#include <memory>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "route/reference/reference_route_search.h"
#include "route/route_search.h"
#include "scene/generator/clicked_scene.h"

namespace {

// A scene as `quorvane-cli generate --waypoints W --obstacles O --size WxH --seed S` makes it.
struct GeneratedScene {
  std::string name;
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  // Ordered pairs (indices) whose searches fail, found once.
  std::vector<std::pair<std::size_t, std::size_t>> failing;
};

GeneratedScene& Generated(int width, int height, int waypoints, int obstacles, std::uint64_t seed) {
  static std::unique_ptr<GeneratedScene> current;
  const std::string name = "generate " + std::to_string(width) + "x" + std::to_string(height) +
                           " seed " + std::to_string(seed) + "/W" + std::to_string(waypoints) +
                           "/O" + std::to_string(obstacles);
  if (current && current->name == name) return *current;
  current = std::make_unique<GeneratedScene>();
  GeneratedScene& g = *current;
  g.name = name;
  MakeClickedScene(ClickedSceneSetup{waypoints, obstacles, seed, width, height}, g.obstacles,
                   g.graph);
  RouteSearch search;
  const std::size_t n = g.graph.items.size();
  for (std::size_t k = 0; g.failing.size() < 32 && k < 100000; ++k) {
    const auto [start, goal] = SearchEndpoints(k, n);
    search.start = g.graph.items[start].get();
    search.goal = g.graph.items[goal].get();
    if (!search.FindRoute()) g.failing.emplace_back(start, goal);
  }
  return g;
}

std::size_t LinkCount(const WaypointGraph& graph) {
  std::size_t links = 0;
  for (const auto& w : graph.items) links += w->links.items.size();
  return links;
}

// Searches (and shortenings) between pairs of a graph, one after the other as a study runs
// them; the figure is the time per search, so 1 / figure is searches a second.
void Batch(benchmark::State& state, const WaypointGraph& graph,
           const std::vector<std::pair<std::size_t, std::size_t>>& pairs, bool reference) {
  RouteSearch search;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& [start, goal] : pairs) {
      search.start = graph.items[start].get();
      search.goal = graph.items[goal].get();
      if (reference) {
        ReferenceFindRoute(search);
        ReferenceShortenRoute(search);
      } else {
        search.FindRoute();
        search.ShortenRoute();
      }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds / static_cast<double>(pairs.size()));
  }
  state.counters["links"] = static_cast<double>(LinkCount(graph));
}

// The generated scene's searches: random ordered pairs (the bench's pairs, whatever they find),
// or only pairs whose search fails.
void GeneratedSearches(benchmark::State& state, int width, int height, int waypoints,
                       int obstacles, bool failing, bool reference) {
  GeneratedScene& g = Generated(width, height, waypoints, obstacles, 42);
  // Fewer pairs in the larger scene, whose reference takes up to seconds a search.
  const bool large = width * height > 800 * 600;
  std::vector<std::pair<std::size_t, std::size_t>> pairs(
      g.failing.begin(), g.failing.begin() + static_cast<std::ptrdiff_t>(large ? 12 : 32));
  if (!failing) {
    pairs.clear();
    for (std::size_t k = 0; k < (large ? 60u : 200u); ++k)
      pairs.push_back(SearchEndpoints(k, g.graph.items.size()));
  }
  Batch(state, g.graph, pairs, reference);
}

// Every ordered pair from the first `starts` waypoints of a bench scene, start after start.
void Pairs(benchmark::State& state, const SceneSetup& setup, std::size_t starts, bool reference) {
  PreparedScene& p = SharedScene(setup);
  const std::size_t n = p.master->items.size();
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t s = 0; s < starts && s < n; ++s) {
    for (std::size_t t = 0; t < n; ++t) {
      if (t != s) pairs.emplace_back(s, t);
    }
  }
  Batch(state, *p.master, pairs, reference);
}

void Search(benchmark::State& state, const SceneSetup& setup, bool reference, std::size_t& next) {
  PreparedScene& p = SharedScene(setup);
  const auto [start, goal] = SearchEndpoints(next++, p.master->items.size());
  // A search that ran before, as in the editor, so emptying what it left is part of the work.
  RouteSearch search;
  search.start = p.master->items[goal].get();
  search.goal = p.master->items[start].get();
  search.FindRoute();
  search.start = p.master->items[start].get();
  search.goal = p.master->items[goal].get();
  if (reference) {
    TimeOnce(state, [&] {
      ReferenceFindRoute(search);
      ReferenceShortenRoute(search);
    });
  } else {
    TimeOnce(state, [&] {
      search.FindRoute();
      search.ShortenRoute();
    });
  }
}

void RegisterAll() {
  benchmark::AddCustomContext(
      "legend.route",
      "`route`: `FindRoute` then `ShortenRoute` between two random waypoints of the scene, as "
      "an endpoint click runs them (the search emptying what the search before left). "
      "`route pairs`: the same for every ordered pair from the scene's first 20 waypoints, one "
      "search after the other, the figure per search. `generate WxH seed 42/W<n>/O<m>`: the "
      "scene `quorvane-cli generate --waypoints n --obstacles m --size WxH --seed 42` makes "
      "(13,862 links at 800x600/W1000/O100, 67,140 at 1920x1080/W1000/O30), its figure per "
      "search over random ordered pairs (200, and 60 in the larger scene), one after the "
      "other, those whose search fails included; `route failing`: pairs whose search fails, "
      "having searched all the start can reach (32, and 12 in the larger scene).");
  for (const bool failing : {false, true}) {
    for (const auto& [width, height, obstacles] :
         {std::tuple{800, 600, 100}, std::tuple{1920, 1080, 30}}) {
      const std::string name = std::string(failing ? "route failing/" : "route/") + "generate " +
                               std::to_string(width) + "x" + std::to_string(height) +
                               " seed 42/W1000/O" + std::to_string(obstacles);
      for (const bool reference : {true, false}) {
        RegisterTimed(
            name + (reference ? "/reference" : "/fast"),
            [=](benchmark::State& s) {
              GeneratedSearches(s, width, height, 1000, obstacles, failing, reference);
            },
            reference ? 2 : 9);
      }
    }
  }
  for (SceneKind kind : {SceneKind::Open, SceneKind::Medium, SceneKind::Dense}) {
    for (int w : {100, 300, 1000}) {
      for (int o : {30, 300}) {
        const SceneSetup setup{kind, w, o, 1};
        const std::string name = "route/" + setup.Name();
        // Each variant counts its repetitions, so both search between the same pairs.
        for (const bool reference : {true, false}) {
          auto next = std::make_shared<std::size_t>(0);
          RegisterTimed(
              name + (reference ? "/reference" : "/fast"),
              [setup, reference, next](benchmark::State& s) { Search(s, setup, reference, *next); },
              21);
        }
      }
    }
  }
  const SceneSetup medium{SceneKind::Medium, 1000, 300, 1};
  for (const bool reference : {true, false}) {
    RegisterTimed(
        "route pairs/" + medium.Name() + (reference ? "/reference" : "/fast"),
        [=](benchmark::State& s) { Pairs(s, medium, 20, reference); }, reference ? 3 : 9);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
