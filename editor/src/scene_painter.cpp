#include "editor/scene_painter.h"

#include <cstdint>

#include <algorithm>
#include <vector>

#include "banded_drawing.h"
#include "layer_comparison.h"
#include "line_parting.h"
#include "link_pairing.h"
#include "platform/device_context.h"
#include "platform/system_font.h"
#include "scene_overlays.h"

struct ScenePainter::Parts {
  LayerComparison comparison;
  LinkPairing pairing;
  BandedDrawing bands;
  // The overlays of this frame, and those the window was left with by the last Draw.
  std::vector<OverlayItem> overlays;
  std::vector<OverlayItem> shownOverlays;
  // A box that holds every pixel this frame drew onto the layer (none when nothing was drawn,
  // and unused when the layer was drawn again whole).
  RECT layerChanged{0, 0, 0, 0};
  // The overlays that meet it.
  std::vector<OverlayItem> meeting;
};

namespace {

bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT StrokeBox(const Stroke& s) {
  return RECT{std::min(s.from.x, s.to.x), std::min(s.from.z, s.to.z),
              static_cast<LONG>(std::min<std::int64_t>(std::int64_t{std::max(s.from.x, s.to.x)} + 1, INT32_MAX)),
              static_cast<LONG>(std::min<std::int64_t>(std::int64_t{std::max(s.from.z, s.to.z)} + 1, INT32_MAX))};
}

}  // namespace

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

void ScenePainter::SetRecordParts(int parts) { parts_->comparison.SetParts(parts); }

void ScenePainter::Forget() {
  if (layerDc_ != nullptr) DeleteDC(layerDc_);
  if (layer_ != nullptr) DeleteObject(layer_);
  layerDc_ = nullptr;
  layer_ = nullptr;
  width_ = height_ = 0;
  layerValid_ = false;
  overlaysShown_ = false;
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
  report_.recordParts = comparison.Parts();
  parts_->pairing.MakeStrokes(scene.waypoints, comparison.Recorded(), comparison.MissingLines(),
                              all, std::int64_t{width_} + height_);
  // A drawing that fails part way (out of memory) leaves the layer to be drawn again whole.
  layerValid_ = false;
  DrawOntoLayer(all, width, height);
  comparison.Commit();
  layerValid_ = true;

  // The layer is the off-screen image of everything black; the rest is drawn over its copy.
  // When the window still shows the last frame as this painter left it, with the same
  // overlays, only what the layer gained is brought over: those pixels copied, and the
  // overlays drawn again where they meet them. Otherwise the layer is copied (which takes only
  // what changed on either side since the last copy) and every overlay drawn over it.
  CollectSceneOverlays(scene, parts_->overlays);
  RECT clip{};
  GetDrawingClip(dc, &clip);
  const bool noClip = clip.left == kNoClip.left && clip.top == kNoClip.top &&
                      clip.right == kNoClip.right && clip.bottom == kNoClip.bottom;
  const bool same = overlaysShown_ && noClip && !report_.redrawn &&
                    ChangeCount(dc) == shownChanges_ && parts_->overlays == parts_->shownOverlays;
  overlaysShown_ = false;
  const RECT& changed = parts_->layerChanged;
  if (same && CopyChangesOf(dc, layerDc_, &changed, 1)) {
    DrawOverlaysOver(dc, changed);
  } else {
    BitBlt(dc, 0, 0, width, height, layerDc_, 0, 0, SRCCOPY);
    DrawOverlayItems(dc, parts_->overlays);
  }
  std::swap(parts_->shownOverlays, parts_->overlays);
  shownChanges_ = ChangeCount(dc);
  overlaysShown_ = noClip;
}

void ScenePainter::DrawOverlaysOver(HDC dc, const RECT& box) {
  // The overlays that meet the box are drawn again inside it, in their order, so every pixel
  // there ends as drawing them all over the layer leaves it.
  if (box.right <= box.left || box.bottom <= box.top) return;
  const LONG lineHeight = TextLineHeight();
  std::vector<OverlayItem>& items = parts_->meeting;
  items.clear();
  for (const OverlayItem& item : parts_->overlays) {
    if (Meet(OverlayBox(item, lineHeight), box)) items.push_back(item);
  }
  if (items.empty()) return;
  SetDrawingClip(dc, &box);
  DrawOverlayItems(dc, items);
  SetDrawingClip(dc, nullptr);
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
  // Every pixel drawn onto the layer lies in the box of its square or stroke.
  RECT& changed = parts_->layerChanged;
  changed = RECT{0, 0, 0, 0};
  auto widen = [&changed](const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (changed.right <= changed.left) {
      changed = r;
      return;
    }
    changed = RECT{std::min(changed.left, r.left), std::min(changed.top, r.top),
                   std::max(changed.right, r.right), std::max(changed.bottom, r.bottom)};
  };
  for (std::uint32_t i : squares) widen(d.waypoints[i].square);
  for (const Stroke& s : strokes) widen(StrokeBox(s));
  if (!all && squares.empty() && strokes.empty()) return;
  const int bands = BandedDrawing::ChooseBands(bandSetting_, parts_->pairing.Pixels(), height);
  report_.bands = bands;

  // A layer drawn again whole, or lines lighting a good part of it, change (nearly) every
  // pixel: counted so at once, the drawing records nothing pixel by pixel, and the next copy to
  // the window takes it all.
  const std::uint64_t frame = std::uint64_t(width > 0 ? width : 0) * std::uint64_t(height > 0 ? height : 0);
  if (all || parts_->pairing.Pixels() > frame / 8) MarkAllChanged(layerDc_);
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
