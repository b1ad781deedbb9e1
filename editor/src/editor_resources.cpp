/*
 * Builds the menu, shortcut keys, About box and two icons in memory and registers them under the
 * ids by which the main window refers to them. DrawIcon paints the same scene at either size,
 * since Canvas takes its points in sixteenths of the side and scales them to pixels. Canvas keeps
 * its pixels row by row, and what is plotted later covers what was there.
 */
#include "editor/editor_resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/main_window.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kFrame = 0xFF404040;

struct Canvas {
  LONG size;
  std::vector<std::uint32_t> pixels;

  void Plot(int x, int y, std::uint32_t color) {
    // Points outside the canvas are dropped, so a shape may run over the edge without writing
    // outside the vector.
    if (x >= 0 && y >= 0 && x < size && y < size) pixels[y * size + x] = color;
  }
  // A line between two points given in sixteenths of the icon's side.
  void Line(int x0, int y0, int x1, int y1, std::uint32_t color) {
    const double scale = size / 16.0;
    const double ax = x0 * scale, ay = y0 * scale, bx = x1 * scale, by = y1 * scale;
    // One step per pixel of the longer axis leaves no gaps, and the minimum of 1 keeps the
    // division by steps valid for a line of no length. At size 32, (3, 12) to (8, 4) runs from
    // pixel (6, 24) to (16, 8) in 16 steps.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(bx - ax),
                                                                       std::abs(by - ay)))));
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      Plot(static_cast<int>(ax + (bx - ax) * t), static_cast<int>(ay + (by - ay) * t), color);
    }
  }
  // A filled square around a point given in sixteenths.
  void Square(int cx, int cy, std::uint32_t color) {
    // The side is twice half: 4 pixels at size 32, 2 at size 16.
    const int half = std::max(1, static_cast<int>(size / 16));
    const int x = static_cast<int>(cx * size / 16), y = static_cast<int>(cy * size / 16);
    for (int dy = -half; dy < half; ++dy)
      for (int dx = -half; dx < half; ++dx) Plot(x + dx, y + dy, color);
  }
};

// A small scene: waypoints with links, a route in blue, an obstacle in green.
IconResource DrawIcon(LONG size) {
  Canvas canvas{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), kWhite)};
  for (int i = 0; i < size; ++i) {
    canvas.Plot(i, 0, kFrame);
    canvas.Plot(i, size - 1, kFrame);
    canvas.Plot(0, i, kFrame);
    canvas.Plot(size - 1, i, kFrame);
  }
  canvas.Line(3, 12, 8, 4, kBlack);
  canvas.Line(8, 4, 13, 11, kBlack);
  canvas.Line(3, 12, 13, 11, kBlack);
  // The route repeats the ends of the first two black links and so covers them.
  canvas.Line(3, 12, 8, 4, kBlue);
  canvas.Line(8, 4, 13, 11, kBlue);
  canvas.Line(5, 6, 10, 14, kGreen);
  canvas.Square(3, 12, kBlack);
  canvas.Square(8, 4, kBlack);
  canvas.Square(13, 11, kBlack);
  return IconResource{size, size, std::move(canvas.pixels)};
}

}  // namespace

ResourceTable EditorResources() {
  ResourceTable table;
  table.menus[kMenuId] = MenuResource{{
      PopupMenuResource{"File", {MenuItemResource{"Exit", kExitCommand}}},
      PopupMenuResource{"Help", {MenuItemResource{"About Quorvane...", kAboutCommand}}},
  }};
  table.accelerators[kAcceleratorTableId] = AcceleratorTableResource{{
      ACCEL{FVIRTKEY, VK_F1, kAboutCommand},
      ACCEL{static_cast<BYTE>(FVIRTKEY | FCONTROL), 'Q', kExitCommand},
  }};
  table.dialogs[kAboutDialogId] =
      DialogResource{"About Quorvane", {"Quorvane v.3"}, {DialogButtonResource{"OK", IDOK}}};
  table.icons[kLargeIconId] = DrawIcon(32);
  table.icons[kSmallIconId] = DrawIcon(16);
  return table;
}

void RegisterEditorResources(HINSTANCE instance) { RegisterResources(instance, EditorResources()); }
