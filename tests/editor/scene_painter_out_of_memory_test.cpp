// A paint that runs out of memory part way: the failure reaches the caller (from a band's
// thread too), the window's paint is ended, and the next paint is the reference's frame again.
// This program replaces the global allocation functions (tests/support/allocation_budget.cpp).

#include <gtest/gtest.h>

#include <new>

#include "editor/reference/headless_window.h"
#include "editor/reference/reference_paint_scene.h"
#include "editor/scene_painter.h"
#include "tests/editor/same_pixels.h"
#include "tests/support/allocation_budget.h"

namespace {

class ScenePainterOutOfMemory : public ::testing::Test {
 protected:
  ScenePainterOutOfMemory() : window(96, 64) {}

  // n waypoints, each linked to every other one, and a route over three of them.
  void MakeScene(int n) {
    graph.Clear();
    route.Clear();
    for (int i = 0; i < n; ++i) {
      graph.Create()->position = {static_cast<float>(8 + (i * 37) % 80), 0,
                                  static_cast<float>(4 + (i * 23) % 56)};
    }
    for (const auto& from : graph.items) {
      for (const auto& to : graph.items) {
        if (from == to) continue;
        Link* l = from->links.Create();
        l->target = to.get();
        l->targetId = to->id;
      }
    }
    for (int i : {0, 7, 2}) route.Create()->waypoint = graph.items[i].get();
  }
  SceneView View() { return SceneView{graph, route, obstacles, state}; }

  HeadlessWindow window;
  NumberedList<Waypoint> graph;
  RouteList route;
  ObstacleSet obstacles;
  EditorState state;
};

TEST_F(ScenePainterOutOfMemory, AFailedPaintLeavesTheNextOneExact) {
  // Every budget up to one that lets the paint through, for a paint that draws the layer whole
  // (a waypoint moved) and for one that draws onto the kept layer (a link added), in one band
  // and in four (where the other bands may have drawn when one fails).
  for (const bool moved : {true, false}) {
    for (const int bands : {1, 4}) {
      bool painted = false;
      int failures = 0;
      for (std::size_t budget = 0; !painted; budget += 32) {
        MakeScene(16);
        ScenePainter painter;
        painter.SetBands(bands);
        window.Invalidate();
        painter.Paint(window.Handle(), View());
        Waypoint& w = *graph.items[3];
        if (moved) {
          w.position.x += 5;
        } else {
          w.links.Create()->target = graph.items[9].get();
        }
        window.Invalidate();
        ArmAllocationBudget(budget);
        try {
          painter.Paint(window.Handle(), View());
          painted = true;
        } catch (const std::bad_alloc&) {
          ++failures;
        }
        DisarmAllocationBudget();
        // Back to the scene the layer was last drawn for whole: whatever the failed paint drew
        // of the change must not stay.
        if (moved) {
          w.position.x -= 5;
        } else {
          w.links.items.pop_back();
        }

        window.Invalidate();
        ReferencePaintScene(window.Handle(), View());
        const Surface expected = window.Shown();
        window.Invalidate();
        painter.Paint(window.Handle(), View());
        ASSERT_TRUE(SamePixels(window.Shown(), expected))
            << (moved ? "moved" : "links added") << ", " << bands << " bands, budget " << budget;
      }
      EXPECT_GT(failures, 2) << (moved ? "moved" : "links added") << ", " << bands << " bands";
    }
  }
}

}  // namespace
