// The scene's drawing list against the painter: the same lines (one per stroke the painter
// draws, then the route's and the obstacles'), and drawn by our raster, the painter's picture
// but for the few pixels where a pair's second direction parts from the first, each beside a
// pixel the list lights.

#include "editor/scene_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editor/reference/headless_window.h"
#include "editor/scene_painter.h"
#include "platform/device_context.h"
#include "platform/vector_files.h"
#include "route/route_search.h"
#include "scene/generator/scene_generator.h"
#include "scene/waypoint_graph.h"
#include "tests/editor/medium_scene.h"

namespace {

// The list drawn in order by our own raster.
Surface Raster(const VectorDrawing& d) {
  Surface pixels;
  pixels.Resize(d.width, d.height, 0);
  const HDC dc = CreateSurfaceDC(&pixels);
  for (const VectorItem& i : d.items) {
    switch (i.kind) {
      case VectorItem::Kind::fill: {
        const RECT r{i.x0, i.y0, i.x1, i.y1};
        EXPECT_TRUE(i.colour == 0 || i.colour == 0xFFFFFF);
        FillRect(dc, &r, GetStockObject(i.colour == 0 ? BLACK_BRUSH : WHITE_BRUSH));
        break;
      }
      case VectorItem::Kind::line: {
        // A surface's colour and a COLORREF differ by the order of red and blue.
        const LOGPEN description{PS_SOLID, POINT{1, 1}, PixelColour(i.colour)};
        const HPEN pen = CreatePenIndirect(&description);
        const HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, i.x0, i.y0, nullptr);
        LineTo(dc, i.x1, i.y1);
        SelectObject(dc, old);
        DeleteObject(pen);
        break;
      }
      case VectorItem::Kind::text:
        TextOutA(dc, i.x0, i.y0, i.text.data(), static_cast<int>(i.text.size()));
        break;
    }
  }
  DeleteDC(dc);
  pixels.Settle();
  return pixels;
}

TEST(SceneDrawing, TheSameLinesAsThePainterAndItsPixelsWithinOne) {
  MediumScene scene;
  scene.state.mode = EditMode::Endpoints;
  ASSERT_GE(scene.search.routeList.items.size(), 2u);
  const LONG width = kSceneWidth, height = kSceneHeight;
  HeadlessWindow window(width, height);
  ScenePainter painter;
  painter.SetBands(1);
  window.Invalidate();
  painter.Paint(window.Handle(), scene.View());
  const Surface painted = window.Shown();

  const VectorDrawing d = ListSceneDrawing(scene.View(), width, height);
  const std::size_t routeLines = scene.search.routeList.items.size() - 1;
  const std::size_t obstacleLines = scene.obstacles.items.size();
  ASSERT_GT(painter.LastPaint().strokes, 1000u);
  EXPECT_EQ(d.Count(VectorItem::Kind::line), painter.LastPaint().strokes + routeLines + obstacleLines);
  // The ground, a square per waypoint; the mode, status and optimize lines and a step number
  // per step after the start.
  EXPECT_EQ(d.Count(VectorItem::Kind::fill), 1 + scene.graph.items.size());
  EXPECT_EQ(d.Count(VectorItem::Kind::text), 3 + routeLines);
  EXPECT_EQ(d.items.back().text, "optimized");

  const Surface drawn = Raster(d);
  ASSERT_EQ(drawn.width, painted.width);
  std::size_t differing = 0;
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      if (drawn.At(x, y) == painted.At(x, y)) continue;
      ++differing;
      // Only the second direction of a pair, lit black by the painter beside the first.
      ASSERT_EQ(painted.At(x, y), 0u) << x << ", " << y;
      bool beside = false;
      for (LONG dy = -1; dy <= 1; ++dy)
        for (LONG dx = -1; dx <= 1; ++dx)
          if (x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height)
            beside |= drawn.At(x + dx, y + dy) == 0u;
      ASSERT_TRUE(beside) << x << ", " << y;
    }
  }
  EXPECT_LT(differing, painted.pixels.size() / 100);
}

TEST(SceneDrawing, FilesHoldEveryItem) {
  MediumScene scene;
  const VectorDrawing d = ListSceneDrawing(scene.View(), 640, 480);
  const std::string svg = SvgText(d);
  const auto count = [&svg](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<line "), d.Count(VectorItem::Kind::line));
  EXPECT_EQ(count("<text "), d.Count(VectorItem::Kind::text) - 1);  // the empty status line
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  VectorFormat format{};
  EXPECT_TRUE(VectorFormatOf("a/b.SVG", format) && format == VectorFormat::svg);
  EXPECT_TRUE(VectorFormatOf("b.pdf", format) && format == VectorFormat::pdf);
  EXPECT_FALSE(VectorFormatOf("b.png", format));
  EXPECT_FALSE(VectorFormatOf("b.svg/c", format));
}

}  // namespace
