// The painter that keeps the black layer against the plain reference painting: every frame the
// same, pixel for pixel, while the scene changes under the kept layer.

#include "editor/scene_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "editor/paint_scene.h"
#include "editor/reference/headless_window.h"
#include "editor/reference/reference_paint_scene.h"
#include "line_parting.h"
#include "tests/editor/program_test.h"
#include "tests/editor/same_pixels.h"

namespace {

// A scene of hand-made records, painted by both painters into one headless window.
class ScenePainterTest : public ::testing::Test {
 protected:
  ScenePainterTest() : window(kWidth, kHeight) {}

  static constexpr LONG kWidth = 96;
  static constexpr LONG kHeight = 64;

  Waypoint* Add(float x, float z) {
    Waypoint* w = graph.Create();
    w->position = {x, 0, z};
    return w;
  }
  static void Link(Waypoint* from, Waypoint* to) {
    ::Link* l = from->links.Create();
    l->target = to;
    l->targetId = to->id;
  }
  // a and b linked both ways, and the route from a to b.
  void RouteBetween(Waypoint* a, Waypoint* b) {
    Link(a, b);
    Link(b, a);
    route.Create()->waypoint = a;
    route.Create()->waypoint = b;
  }
  SceneView View() { return SceneView{graph, route, obstacles, state}; }

  // What the reference shows.
  Surface ReferenceFrame() {
    window.Invalidate();
    ReferencePaintScene(window.Handle(), View());
    return window.Shown();
  }

  // Paints with the reference and with the painter; true when both show the same.
  ::testing::AssertionResult PaintsAlike() {
    const Surface expected = ReferenceFrame();
    window.Invalidate();
    painter.Paint(window.Handle(), View());
    return SamePixels(window.Shown(), expected);
  }

  HeadlessWindow window;
  NumberedList<Waypoint> graph;
  RouteList route;
  ObstacleSet obstacles;
  EditorState state;
  ScenePainter painter;
};

TEST_F(ScenePainterTest, APairOfLinksLightsWhatBothDirectionsLight) {
  // Two waypoints linked both ways, alone in the window, so every pixel where the two
  // directions part shows: every step from (40, 30) up to 12 pixels away (slopes like 1 in 4
  // part at the middle step, 2 in 4 at every other one), and long lines with many half-way
  // steps, with more than are joined (drawn whole), and far out.
  std::vector<std::pair<Vec3, Vec3>> pairs;
  for (int dz = -12; dz <= 12; ++dz) {
    for (int dx = -12; dx <= 12; ++dx) pairs.push_back({{40, 0, 30}, {40.0f + dx, 0, 30.0f + dz}});
  }
  pairs.push_back({{2, 0, 10}, {92, 0, 55}});        // 45 half-way steps
  pairs.push_back({{90, 0, 60}, {10, 0, 40}});       // 20
  pairs.push_back({{3, 0, 2}, {93, 0, 62}});         // none: 90 by 60
  pairs.push_back({{-1000, 0, 0}, {1000, 0, 500}});  // 500: drawn whole
  pairs.push_back({{-3.0e9f, 0, 20}, {3.0e9f, 0, 50}});
  pairs.push_back({{48, 0, -100000}, {50, 0, 100000}});
  for (const auto& [from, to] : pairs) {
    graph.Clear();
    Waypoint* a = Add(from.x, from.z);
    Waypoint* b = Add(to.x, to.z);
    Link(a, b);
    Link(b, a);
    for (int bands : {1, 4}) {
      painter.SetBands(bands);
      painter.Forget();
      ASSERT_TRUE(PaintsAlike()) << "(" << from.x << ", " << from.z << ") and (" << to.x << ", "
                                 << to.z << "), " << bands << " bands";
      ASSERT_EQ(painter.LastPaint().strokes, from.x == to.x && from.z == to.z ? 0u : 1u);
    }
  }
}

TEST_F(ScenePainterTest, LinesOfEveryKindMatchInEveryBandSplit) {
  // Random scenes: window pixels, fractions, far-out and infinite coordinates and NaN; links
  // one way, both ways, twice, to the waypoint itself; lines back with many half-way steps
  // (far-out ones are drawn whole).
  std::mt19937 random(7);
  auto coordinate = [&](LONG size) -> float {
    switch (random() % 12) {
      case 0: return static_cast<float>(static_cast<std::int32_t>(random()));
      case 1: return std::numeric_limits<float>::infinity();
      case 2: return std::numeric_limits<float>::quiet_NaN();
      case 3: return static_cast<float>(random() % (8 * size)) - 4.0f * size + 0.5f;
      case 4: return -0.5f;
      default: return static_cast<float>(random() % (size + 20)) - 10.0f;
    }
  };
  for (int scene = 0; scene < 12; ++scene) {
    graph.Clear();
    const int n = 3 + static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) Add(coordinate(kWidth), coordinate(kHeight));
    for (int k = 0; k < 4 * n; ++k) {
      Waypoint* a = graph.items[random() % n].get();
      Waypoint* b = graph.items[random() % n].get();
      Link(a, b);
      if (random() % 2 == 0) Link(b, a);
    }
    for (int bands : {1, 2, 5, 0}) {
      painter.SetBands(bands);
      painter.Forget();
      ASSERT_TRUE(PaintsAlike()) << "scene " << scene << ", " << bands << " bands";
    }
  }
}

// The same with the record of the scene split into parts (0 chooses: one part here).
class ScenePainterInParts : public ScenePainterTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScenePainterInParts, TheKeptLayerFollowsTheLiveScene) {
  // Each change is made by writing the records directly, as anyone may; the painter must see
  // it at the next paint. redrawn says whether the layer had to be drawn again whole.
  painter.SetRecordParts(GetParam());
  Waypoint* a = Add(10, 10);
  Waypoint* b = Add(80, 50);
  Waypoint* c = Add(40.5f, 30);
  Link(a, b);
  Link(b, a);
  Link(c, a);
  struct Step {
    const char* change;
    std::function<void()> apply;
    bool redrawn;
  };
  const Step steps[] = {
      {"first paint", [] {}, true},
      {"nothing", [] {}, false},
      {"a link added", [&] { Link(a, c); }, false},
      {"a waypoint added with links both ways",
       [&] {
         Waypoint* d = Add(70, 10);
         Link(d, c);
         Link(c, d);
       },
       false},
      {"a waypoint put before the last of the list",
       [&] {
         Link(Add(20, 50), a);
         std::rotate(graph.items.end() - 2, graph.items.end() - 1, graph.items.end());
       },
       false},
      {"a link added before the others of its list",
       [&] {
         ::Link* l = b->links.Create();
         l->target = c;
         std::rotate(b->links.items.begin(), b->links.items.end() - 1, b->links.items.end());
       },
       false},
      {"a waypoint moved by a fraction within its pixel", [&] { c->position.x = 40.9f; }, false},
      {"a link removed", [&] { a->links.items.pop_back(); }, true},
      {"a link's target moved a pixel", [&] { b->position.z = 51; }, true},
      {"a link retargeted", [&] { c->links.items[0]->target = b; }, true},
      {"a waypoint moved across a pixel edge", [&] { c->position.x = 41.0f; }, true},
      // Near 0 the square's edges are truncated toward zero, so a move within the pixel of
      // the lines' start can still change the square: at x = -1 it covers columns -3 to 0,
      // at x = -1.5 only -3 to -1.
      {"a waypoint added at the window's left edge", [&] { Link(Add(-1.0f, 61), c); }, false},
      {"its square shrunk by a move within its pixel",
       [&] { graph.items.back()->position.x = -1.5f; }, true},
      {"the last waypoint removed",
       [&] {
         for (const auto& w : graph.items) {
           std::erase_if(w->links.items,
                         [&](const auto& l) { return l->target == graph.items.back().get(); });
         }
         graph.items.pop_back();
       },
       true},
      {"a waypoint removed and one made at its place with its links",
       [&] {
         for (const auto& w : graph.items) {
           std::erase_if(w->links.items, [&](const auto& l) { return l->target == b; });
         }
         graph.items.erase(graph.items.begin() + 1);
         b = Add(80, 51);
         Link(b, a);
         Link(a, b);
       },
       true},
      {"the client resized", [&] { window.Resize(kWidth - 10, kHeight + 7); }, true},
      {"links added after the resize", [&] { Link(b, c); }, false},
  };
  for (const Step& s : steps) {
    s.apply();
    ASSERT_TRUE(PaintsAlike()) << s.change;
    EXPECT_EQ(painter.LastPaint().redrawn, s.redrawn) << s.change;
    EXPECT_EQ(painter.LastPaint().recordParts,
              std::clamp<int>(GetParam(), 1, static_cast<int>(graph.items.size())))
        << s.change;
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, ScenePainterInParts, ::testing::Values(0, 1, 2, 3, 9));

TEST_F(ScenePainterTest, RouteObstaclesAndTextsAreDrawnOverTheLayer) {
  RouteBetween(Add(5, 5), Add(90, 60));
  obstacles.PlaceSegmentPoint(50, 0);
  obstacles.PlaceSegmentPoint(0, 50);
  obstacles.PlaceSegmentPoint(70, 20);  // open: to the top-left corner
  state.mode = EditMode::Endpoints;
  std::snprintf(state.statusText, sizeof state.statusText, "3 ms elapsed");
  ASSERT_TRUE(PaintsAlike());
  // The next paint keeps the layer: what was drawn over it must not stay in it.
  route.Clear();
  obstacles.Clear();
  state.optimize = false;
  state.statusText[0] = '\0';
  ASSERT_TRUE(PaintsAlike());
  EXPECT_FALSE(painter.LastPaint().redrawn);
}

TEST_F(ScenePainterTest, AFrameDrawnIntoAnyDeviceContextIsTheWindowsFrame) {
  // The frame drawn into a memory bitmap and copied to the window, as a caller that draws its
  // own overlay over the frame would, and then painted into the window on the same layer.
  RouteBetween(Add(5, 50), Add(90, 8));
  RECT client{0, 0, 0, 0};
  GetClientRect(window.Handle(), &client);
  const HDC memory = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(memory, client.right, client.bottom);
  SelectObject(memory, bitmap);
  painter.Draw(memory, client.right, client.bottom, View());
  EXPECT_TRUE(painter.LastPaint().redrawn);

  const Surface expected = ReferenceFrame();
  window.Invalidate();
  PAINTSTRUCT paint;
  const HDC windowDc = BeginPaint(window.Handle(), &paint);
  BitBlt(windowDc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  EndPaint(window.Handle(), &paint);
  EXPECT_TRUE(SamePixels(window.Shown(), expected));
  DeleteDC(memory);
  DeleteObject(bitmap);

  ASSERT_TRUE(PaintsAlike());
  EXPECT_FALSE(painter.LastPaint().redrawn);
}

TEST(LineParting, ThePixelsOnlyTheLineBackLightsWorkedByHand) {
  using Pixels = std::set<std::pair<std::int64_t, std::int64_t>>;
  struct Case {
    PixelPoint from, to;
    Pixels parting;
  };
  // (0, 0) to (4, 2) lights (0, 0) (1, 1) (2, 1) (3, 2); back, (4, 2) (3, 1) (2, 1) (1, 0).
  // (0, 0) to (2, 6) lights (0, 0) (0, 1) (1, 2) (1, 3) (1, 4) (2, 5); back, (2, 6) (2, 5)
  // (1, 4) (1, 3) (1, 2) (0, 1): they part only at the ends.
  // (0, 0) to (-6, -3) lights (-1, -1) (-3, -2) (-5, -3) at its halves; back, (-5, -2)
  // (-3, -1) (-1, 0).
  const Case cases[] = {
      {{0, 0}, {4, 2}, {{4, 2}, {3, 1}, {1, 0}}},
      {{4, 2}, {0, 0}, {{0, 0}, {1, 1}, {3, 2}}},
      {{0, 0}, {2, 6}, {{2, 6}}},
      {{0, 0}, {-6, -3}, {{-6, -3}, {-5, -2}, {-3, -1}, {-1, 0}}},
      {{0, 0}, {2, 0}, {{2, 0}}},
      {{10, 10}, {8, 12}, {{8, 12}}},
      {{0, 0}, {0, 0}, {}},
  };
  for (const Case& c : cases) {
    Pixels lit;
    EXPECT_TRUE(ForEachPartingPixel(c.from, c.to, [&](std::int64_t x, std::int64_t z) {
      lit.insert({x, z});
    }));
    EXPECT_EQ(lit, c.parting) << "(" << c.from.x << ", " << c.from.z << ") to (" << c.to.x
                              << ", " << c.to.z << ")";
  }
  // 64 half-way pixels are plotted; 65 are left to a line back drawn whole.
  std::size_t plotted = 0;
  EXPECT_TRUE(ForEachPartingPixel({0, 0}, {256, 64}, [&](std::int64_t, std::int64_t) {
    ++plotted;
  }));
  EXPECT_EQ(plotted, 65u);
  plotted = 0;
  EXPECT_FALSE(ForEachPartingPixel({0, 0}, {260, 65}, [&](std::int64_t, std::int64_t) {
    ++plotted;
  }));
  EXPECT_EQ(plotted, 0u);
}

// The program's own painting: clicks that add waypoints are drawn onto the kept layer, a click
// that removes one has it drawn again, and every frame is the reference's.
TEST_F(EditorTest, ClicksInTheProgramRepaintWhatChangedAndShowTheReferenceFrame) {
  struct Click {
    MouseButton button;
    LONG x, y;
    bool redrawn;
  };
  const Click clicks[] = {
      {MouseButton::left, 30, 70, false},  {MouseButton::left, 150, 90, false},
      {MouseButton::left, 90, 130, false}, {MouseButton::left, 10, 140, false},
      {MouseButton::right, 150, 92, true}, {MouseButton::left, 180, 60, false},
  };
  HeadlessScript script;
  script.ResizeClient(200, 150).Run([this] {
    obstacleSet.PlaceSegmentPoint(60, 100);
    obstacleSet.PlaceSegmentPoint(120, 110);
  });
  for (const Click& c : clicks) {
    script.Click(c.button, c.x, c.y).Run([this, c] {
      EXPECT_EQ(editor.painter.LastPaint().redrawn, c.redrawn) << c.x << ", " << c.y;
      const Surface shown = backend->ClientPixels(0);
      InvalidateRect(MainWindow(), nullptr, TRUE);
      ReferencePaintScene(
          MainWindow(), SceneView{waypointGraph, routeSearch.routeList, obstacleSet, editorState});
      EXPECT_TRUE(SamePixels(shown, backend->ClientPixels(0))) << c.x << ", " << c.y;
    });
  }
  EXPECT_EQ(Run(std::move(script)), 0);
  EXPECT_EQ(waypointGraph.items.size(), 4u);
}

}  // namespace
