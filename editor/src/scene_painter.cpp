#include "editor/scene_painter.h"

#include <cstdint>

#include "banded_drawing.h"
#include "layer_comparison.h"
#include "line_parting.h"
#include "link_pairing.h"
#include "platform/device_context.h"
#include "scene_overlays.h"

struct ScenePainter::Parts {
  LayerComparison comparison;
  LinkPairing pairing;
  BandedDrawing bands;
};

namespace {

// Lights, inside the band of rows [top, bottom), the pixels of the line from `to` back to
// `from` that the line from `from` to `to` leaves dark.
void DrawLineBack(HDC dc, const PixelPoint& from, const PixelPoint& to, LONG top, LONG bottom,
                  LONG width, HBRUSH black) {
  const bool parted = ForEachPartingPixel(from, to, [&](std::int64_t x, std::int64_t z) {
    if (x < 0 || x >= width || z < top || z >= bottom) return;
    const RECT pixel{static_cast<LONG>(x), static_cast<LONG>(z), static_cast<LONG>(x + 1),
                     static_cast<LONG>(z + 1)};
    FillRect(dc, &pixel, black);
  });
  if (!parted) {
    MoveToEx(dc, to.x, to.z, nullptr);
    LineTo(dc, from.x, from.z);
  }
}

}  // namespace

ScenePainter::ScenePainter() : parts_(std::make_unique<Parts>()) {}

ScenePainter::~ScenePainter() { Forget(); }

void ScenePainter::Forget() {
  if (layerDc_ != nullptr) DeleteDC(layerDc_);
  if (layer_ != nullptr) DeleteObject(layer_);
  layerDc_ = nullptr;
  layer_ = nullptr;
  width_ = height_ = 0;
  layerValid_ = false;
  parts_->comparison.Forget();
}

void ScenePainter::Paint(HWND window, const SceneView& scene) {
  PAINTSTRUCT paint;
  const HDC windowDc = BeginPaint(window, &paint);
  RECT client{0, 0, 0, 0};
  GetClientRect(window, &client);
  try {
    Draw(windowDc, client.right - client.left, client.bottom - client.top, scene);
  } catch (...) {
    EndPaint(window, &paint);  // out of memory: the window's device context is still given back
    throw;
  }
  EndPaint(window, &paint);
}

void ScenePainter::Draw(HDC dc, int width, int height, const SceneView& scene) {
  report_ = Report{};
  const bool sameSize = layerValid_ && width == width_ && height == height_;
  if (!sameSize) {
    layerValid_ = false;
    if (layerDc_ == nullptr) layerDc_ = CreateCompatibleDC(nullptr);
    if (layer_ == nullptr || width != width_ || height != height_) {
      const HBITMAP made = CreateCompatibleBitmap(dc, width, height);
      if (made == nullptr) {
        // No bitmap of that size can be made: what a paint into a surface without one shows.
        Forget();
        const HDC empty = CreateCompatibleDC(dc);
        BitBlt(dc, 0, 0, width, height, empty, 0, 0, SRCCOPY);
        DeleteDC(empty);
        return;
      }
      SelectObject(layerDc_, made);
      if (layer_ != nullptr) DeleteObject(layer_);
      layer_ = made;
      width_ = width;
      height_ = height;
    }
  }

  LayerComparison& comparison = parts_->comparison;
  const bool all = !comparison.Record(scene.waypoints, sameSize);
  parts_->pairing.MakeStrokes(scene.waypoints, comparison.Recorded(), comparison.MissingLines(),
                              all, std::int64_t{width_} + height_);
  // A drawing that fails part way (out of memory) leaves the layer to be drawn again whole.
  layerValid_ = false;
  DrawOntoLayer(all, width, height);
  comparison.Commit();
  layerValid_ = true;

  // The layer is the off-screen image of everything black; the rest is drawn over its copy.
  BitBlt(dc, 0, 0, width, height, layerDc_, 0, 0, SRCCOPY);
  DrawSceneOverlays(dc, scene);
}

void ScenePainter::DrawOntoLayer(bool all, int width, int height) {
  const LayerComparison& comparison = parts_->comparison;
  const LayerDrawing& d = comparison.Recorded();
  const std::vector<std::uint32_t>& squares = comparison.MissingSquares();
  const std::vector<Stroke>& strokes = parts_->pairing.Strokes();
  report_.redrawn = all;
  report_.squares = all ? d.waypoints.size() : squares.size();
  report_.lines = all ? d.targets.size() : comparison.MissingLines().size();
  report_.strokes = strokes.size();
  if (!all && squares.empty() && strokes.empty()) return;
  const int bands = BandedDrawing::ChooseBands(bandSetting_, parts_->pairing.Pixels(), height);
  report_.bands = bands;

  const HBITMAP layer = layer_;
  // One band: its own device context, clipped to the band; a square or stroke whose rows all
  // lie outside the band is passed over.
  auto drawBand = [&d, &squares, &strokes, all, layer, width](LONG top, LONG bottom) {
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, layer);
    const RECT band{0, top, width, bottom};
    SetDrawingClip(dc, &band);
    const HBRUSH black = GetStockObject(BLACK_BRUSH);
    auto square = [&](const DrawnWaypoint& w) {
      if (w.square.bottom > top && w.square.top < bottom) FillRect(dc, &w.square, black);
    };
    if (all) {
      FillRect(dc, &band, GetStockObject(WHITE_BRUSH));
      for (const DrawnWaypoint& w : d.waypoints) square(w);
    } else {
      for (std::uint32_t i : squares) square(d.waypoints[i]);
    }
    for (const Stroke& s : strokes) {
      if ((s.from.z < top && s.to.z < top) || (s.from.z >= bottom && s.to.z >= bottom)) continue;
      MoveToEx(dc, s.from.x, s.from.z, nullptr);
      LineTo(dc, s.to.x, s.to.z);
      if (s.reverse) DrawLineBack(dc, s.from, s.to, top, bottom, width, black);
    }
    DeleteDC(dc);
  };
  // Bands of about equal work, a ground to fill in every row besides when all is drawn.
  parts_->bands.Draw(bands, strokes, all ? width / 16.0 : 0.0, width, height, drawBand);
}
