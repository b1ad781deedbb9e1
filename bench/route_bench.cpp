// The route search with the shortening after it, as the editor's endpoint click runs them, on
// the plain reference and on the fast path, over the same generated scenes.
//
// Each repetition searches between another pair of waypoints of the scene (the same pairs for
// both variants); the search empties the route and the visited set it starts with, which is
// timed too, as the editor's clock around the search covers it.

#include <memory>
#include <string>
#include <utility>

#include "bench_support.h"
#include "route/reference/reference_route_search.h"
#include "route/route_search.h"

namespace {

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
      "an endpoint click runs them (the search emptying what the search before left).");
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
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunBenchmarks(argc, argv);
}
