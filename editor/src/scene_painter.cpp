#include "editor/scene_painter.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/device_context.h"
#include "scene/truncate.h"

namespace {

constexpr double kSquareHalfSize = 2.0;
constexpr double kLabelOffset = 10.0;
constexpr COLORREF kRouteColor = 0x00FF0000;

// A drawing of the layer with fewer pixels of lines than this stays on the calling thread;
// each further this many pixels may take one more band, as far as kMaxChosenBands.
constexpr std::uint64_t kPixelsPerBand = std::uint64_t{1} << 21;
constexpr int kMaxChosenBands = 4;
// Lines are paired in scenes of at most this many waypoints (a bit per pair of them).
constexpr std::size_t kMaxPairedWaypoints = 4096;
// A line back with more pixels half way between two others than this is drawn whole.
constexpr std::int64_t kMaxHalfwayPixels = 64;
constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

// A coordinate plus an offset, the sum truncated without rounding to float first.
int Pixel(float coordinate, double offset = 0.0) {
  return TruncateToInt32(static_cast<double>(coordinate) + offset);
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void DrawLine(HDC dc, const Vec3& from, const Vec3& to) {
  MoveToEx(dc, Pixel(from.x), Pixel(from.z), nullptr);
  LineTo(dc, Pixel(to.x), Pixel(to.z));
}

void WriteText(HDC dc, int x, int y, const char* text) {
  TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

const char* ModeText(EditMode mode) {
  switch (mode) {
    case EditMode::Obstacles: return "adding obstacles";
    case EditMode::Points: return "adding points";
    case EditMode::Endpoints: return "setting start/end";
  }
  return "";
}

void DrawRoute(HDC dc, const RouteList& route) {
  const auto& steps = route.items;
  if (steps.size() < 2) return;
  const LOGPEN description{PS_SOLID, POINT{1, 1}, kRouteColor};
  const HPEN pen = CreatePenIndirect(&description);
  const HGDIOBJ previous = SelectObject(dc, pen);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const Vec3& a = steps[i]->waypoint->position;
    const Vec3& b = steps[i + 1]->waypoint->position;
    DrawLine(dc, a, b);
    char label[255] = {};
    std::snprintf(label, sizeof label, "%d", static_cast<int>(i));
    WriteText(dc, Pixel(b.x, kLabelOffset), Pixel(b.z), label);
  }
  SelectObject(dc, previous);
  DeleteObject(pen);
}

void DrawObstacles(HDC dc, const ObstacleSet& obstacles) {
  const HGDIOBJ previous = SelectObject(dc, obstacles.pen);
  for (const auto& o : obstacles.items) {
    MoveToEx(dc, Pixel(o->x1), Pixel(o->y1), nullptr);
    LineTo(dc, Pixel(o->x2), Pixel(o->y2));
  }
  SelectObject(dc, previous);
}

void DrawTexts(HDC dc, const EditorState& state) {
  WriteText(dc, 0, 0, ModeText(state.mode));
  TextOutA(dc, 0, 20, state.statusText,
           static_cast<int>(strnlen(state.statusText, sizeof state.statusText)));
  WriteText(dc, 0, 40, state.optimize ? "optimized" : "non optimized");
}

std::int64_t Gcd(std::int64_t a, std::int64_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  const int shift = __builtin_ctzll(static_cast<unsigned long long>(a | b));
  a >>= __builtin_ctzll(static_cast<unsigned long long>(a));
  do {
    b >>= __builtin_ctzll(static_cast<unsigned long long>(b));
    if (a > b) std::swap(a, b);
    b -= a;
  } while (b != 0);
  return a << shift;
}

}  // namespace

ScenePainter::~ScenePainter() { Forget(); }

void ScenePainter::Forget() {
  if (layerDc_ != nullptr) DeleteDC(layerDc_);
  if (layer_ != nullptr) DeleteObject(layer_);
  layerDc_ = nullptr;
  layer_ = nullptr;
  width_ = height_ = 0;
  layerValid_ = false;
  drawn_.waypoints.clear();
  drawn_.targets.clear();
}

void ScenePainter::Paint(HWND window, const SceneView& scene) {
  PAINTSTRUCT paint;
  const HDC windowDc = BeginPaint(window, &paint);
  RECT client{0, 0, 0, 0};
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  report_ = Report{};

  const bool sameSize = layerValid_ && width == width_ && height == height_;
  if (!sameSize) {
    layerValid_ = false;
    if (layerDc_ == nullptr) layerDc_ = CreateCompatibleDC(nullptr);
    if (layer_ == nullptr || width != width_ || height != height_) {
      const HBITMAP made = CreateCompatibleBitmap(windowDc, width, height);
      if (made == nullptr) {
        // No bitmap of that size can be made: what a paint into a surface without one shows.
        Forget();
        const HDC dc = CreateCompatibleDC(windowDc);
        BitBlt(windowDc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        DeleteDC(dc);
        EndPaint(window, &paint);
        return;
      }
      SelectObject(layerDc_, made);
      if (layer_ != nullptr) DeleteObject(layer_);
      layer_ = made;
      width_ = width;
      height_ = height;
    }
  }

  const bool all = !Record(scene.waypoints, sameSize);
  MakeStrokes(scene.waypoints, all);
  DrawOntoLayer(all, width, height);
  std::swap(drawn_, next_);
  layerValid_ = true;

  // The layer is the off-screen image of everything black; the rest is drawn over its copy.
  BitBlt(windowDc, 0, 0, width, height, layerDc_, 0, 0, SRCCOPY);
  DrawRoute(windowDc, scene.route);
  DrawObstacles(windowDc, scene.obstacles);
  DrawTexts(windowDc, scene.state);
  EndPaint(window, &paint);
}

bool ScenePainter::Record(const NumberedList<Waypoint>& waypoints, bool compare) {
  next_.waypoints.clear();
  next_.targets.clear();
  squares_.clear();
  lineWaypoints_.clear();
  lineTargets_.clear();
  next_.waypoints.reserve(waypoints.items.size());
  next_.targets.reserve(drawn_.targets.size());

  // What was drawn must appear again, in the same order, among what is there now: drawn
  // waypoints are matched in order, and the drawn lines of a matched waypoint in order among
  // its present ones. What is left over was added.
  bool kept = compare;
  std::size_t p = 0;
  for (const auto& item : waypoints.items) {
    const Waypoint& w = *item;
    const float x = w.position.x;
    const float z = w.position.z;
    DrawnWaypoint d;
    d.square = RECT{Pixel(x, -kSquareHalfSize), Pixel(z, -kSquareHalfSize),
                    Pixel(x, kSquareHalfSize), Pixel(z, kSquareHalfSize)};
    d.origin = Point{Pixel(x), Pixel(z)};
    d.firstLink = static_cast<std::uint32_t>(next_.targets.size());
    d.links = static_cast<std::uint32_t>(w.links.items.size());
    for (const auto& link : w.links.items) {
      const Vec3& t = link->target->position;
      next_.targets.push_back(Point{Pixel(t.x), Pixel(t.z)});
    }
    const auto index = static_cast<std::uint32_t>(next_.waypoints.size());
    next_.waypoints.push_back(d);
    if (!kept) continue;

    const std::uint32_t end = d.firstLink + d.links;
    if (p < drawn_.waypoints.size() && SameRect(drawn_.waypoints[p].square, d.square) &&
        drawn_.waypoints[p].origin == d.origin) {
      const DrawnWaypoint& old = drawn_.waypoints[p++];
      const Point* q = drawn_.targets.data() + old.firstLink;
      const Point* const qEnd = q + old.links;
      for (std::uint32_t j = d.firstLink; j < end; ++j) {
        if (q != qEnd && *q == next_.targets[j]) {
          ++q;
        } else {
          lineWaypoints_.push_back(index);
          lineTargets_.push_back(j);
        }
      }
      if (q != qEnd) kept = false;
    } else {
      squares_.push_back(index);
      for (std::uint32_t j = d.firstLink; j < end; ++j) {
        lineWaypoints_.push_back(index);
        lineTargets_.push_back(j);
      }
    }
  }
  return kept && p == drawn_.waypoints.size();
}

void ScenePainter::MakeStrokes(const NumberedList<Waypoint>& waypoints, bool all) {
  strokes_.clear();
  strokePixels_ = 0;
  const Drawing& d = next_;
  const std::size_t n = d.waypoints.size();
  const std::size_t lines = all ? d.targets.size() : lineTargets_.size();
  // Calls visit(line, waypoint, position in targets) for every line to draw.
  auto forEachLine = [&](auto&& visit) {
    if (all) {
      std::size_t k = 0;
      for (std::uint32_t i = 0; i < n; ++i) {
        const DrawnWaypoint& w = d.waypoints[i];
        for (std::uint32_t j = w.firstLink; j < w.firstLink + w.links; ++j) visit(k++, i, j);
      }
    } else {
      for (std::size_t k = 0; k < lines; ++k) visit(k, lineWaypoints_[k], lineTargets_[k]);
    }
  };
  auto add = [&](const Point& from, const Point& to, bool reverse) {
    if (from == to) return;  // a line to its own start lights nothing
    strokes_.push_back(Stroke{from, to, reverse});
    const std::int64_t dx = std::abs(std::int64_t{to.x} - from.x);
    const std::int64_t dz = std::abs(std::int64_t{to.z} - from.z);
    strokePixels_ += static_cast<std::uint64_t>(
        std::min<std::int64_t>(std::max(dx, dz), std::int64_t{width_} + height_));
  };

  if (n < 2 || n > kMaxPairedWaypoints) {
    forEachLine([&](std::size_t, std::uint32_t i, std::uint32_t j) {
      add(d.waypoints[i].origin, d.targets[j], false);
    });
    return;
  }

  // The waypoints by address, for the index of each line's target.
  std::size_t capacity = 16;
  while (capacity < 2 * n) capacity *= 2;
  indexSlots_.assign(capacity, {nullptr, kNoIndex});
  const int shift = 64 - std::countr_zero(capacity);
  auto slot = [&](const Waypoint* w) {
    return static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(w) >> 4) * 0x9E3779B97F4A7C15ull >> shift);
  };
  for (std::uint32_t i = 0; i < n; ++i) {
    const Waypoint* w = waypoints.items[i].get();
    std::size_t s = slot(w);
    while (indexSlots_[s].first != nullptr) s = (s + 1) & (capacity - 1);
    indexSlots_[s] = {w, i};
  }
  auto indexOf = [&](const Waypoint* w) {
    for (std::size_t s = slot(w);; s = (s + 1) & (capacity - 1)) {
      if (indexSlots_[s].first == w) return indexSlots_[s].second;
      if (indexSlots_[s].first == nullptr) return kNoIndex;
    }
  };

  // Which waypoint has a line to which, among the lines to draw.
  lineTargetIndex_.resize(lines);
  linked_.assign((n * n + 63) / 64, 0);
  forEachLine([&](std::size_t k, std::uint32_t i, std::uint32_t j) {
    const Link& link = *waypoints.items[i]->links.items[j - d.waypoints[i].firstLink];
    const std::uint32_t t = indexOf(link.target);
    lineTargetIndex_[k] = t;
    if (t != kNoIndex) {
      const std::size_t bit = std::size_t{i} * n + t;
      linked_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  });
  // A line whose target has a line back is drawn with it, from the earlier waypoint.
  forEachLine([&](std::size_t k, std::uint32_t i, std::uint32_t j) {
    const std::uint32_t t = lineTargetIndex_[k];
    bool back = false;
    if (t != kNoIndex && t != i) {
      const std::size_t bit = std::size_t{t} * n + i;
      back = (linked_[bit / 64] >> (bit % 64) & 1) != 0;
    }
    if (back && i > t) return;
    add(d.waypoints[i].origin, d.targets[j], back);
  });
}

int ScenePainter::ChooseBands(std::uint64_t pixels, int height) const {
  int bands = bandSetting_;
  if (bands == 0) {
    const auto cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto wanted =
        static_cast<int>(std::min<std::uint64_t>(pixels / kPixelsPerBand + 1, kMaxChosenBands));
    bands = std::min(wanted, cores);
  }
  return std::max(1, std::min(bands, height));
}

// Lights the pixels of the line from `to` back to `from` that the line from `from` to `to`
// leaves dark, within the band. Both light, at step i of the major axis, the minor offset
// i * minor / major rounded to the nearest whole number, a half rounded away from each one's
// start; so they differ only where that is exactly a half, and at their ends. With
// g = gcd(major, minor) and major = g * M, minor = g * m, the halves fall at the steps
// (2t + 1) * M / 2 (t < g), only when M is even; the line back is one minor step nearer
// `from` there, at the offset ((2t + 1) * m - 1) / 2.
void ScenePainter::DrawLineBack(HDC dc, const Point& from, const Point& to, LONG top, LONG bottom,
                                LONG width, HBRUSH black) {
  auto plot = [&](std::int64_t x, std::int64_t z) {
    if (x < 0 || x >= width || z < top || z >= bottom) return;
    const RECT pixel{static_cast<LONG>(x), static_cast<LONG>(z), static_cast<LONG>(x + 1),
                     static_cast<LONG>(z + 1)};
    FillRect(dc, &pixel, black);
  };
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dz = std::int64_t{to.z} - from.z;
  const bool xMajor = std::abs(dx) >= std::abs(dz);
  const std::int64_t da = xMajor ? dx : dz;
  const std::int64_t db = xMajor ? dz : dx;
  const std::int64_t major = std::abs(da);
  const std::int64_t minor = std::abs(db);
  if (major == 0) return;
  const std::int64_t g = Gcd(major, minor);
  const std::int64_t steps = major / g;
  if (steps % 2 == 0 && g > kMaxHalfwayPixels) {
    MoveToEx(dc, to.x, to.z, nullptr);
    LineTo(dc, from.x, from.z);
    return;
  }
  plot(to.x, to.z);
  if (steps % 2 != 0) return;
  const std::int64_t rise = minor / g;
  const std::int64_t sa = da < 0 ? -1 : 1;
  const std::int64_t sb = db < 0 ? -1 : 1;
  const std::int64_t a0 = xMajor ? from.x : from.z;
  const std::int64_t b0 = xMajor ? from.z : from.x;
  for (std::int64_t t = 0; t < g; ++t) {
    const std::int64_t a = a0 + sa * ((2 * t + 1) * steps / 2);
    const std::int64_t b = b0 + sb * (((2 * t + 1) * rise - 1) / 2);
    if (xMajor) {
      plot(a, b);
    } else {
      plot(b, a);
    }
  }
}

void ScenePainter::DrawOntoLayer(bool all, int width, int height) {
  const Drawing& d = next_;
  report_.redrawn = all;
  report_.squares = all ? d.waypoints.size() : squares_.size();
  report_.lines = all ? d.targets.size() : lineTargets_.size();
  report_.strokes = strokes_.size();
  if (!all && squares_.empty() && strokes_.empty()) return;
  const int bands = ChooseBands(strokePixels_, height);
  report_.bands = bands;

  const HBITMAP layer = layer_;
  // One band: its own device context, clipped to the band, so the bands write different
  // pixels; a square or stroke whose rows all lie outside the band is passed over.
  auto drawBand = [this, &d, all, layer, width](LONG top, LONG bottom) {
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
      for (std::uint32_t i : squares_) square(d.waypoints[i]);
    }
    for (const Stroke& s : strokes_) {
      if ((s.from.z < top && s.to.z < top) || (s.from.z >= bottom && s.to.z >= bottom)) continue;
      MoveToEx(dc, s.from.x, s.from.z, nullptr);
      LineTo(dc, s.to.x, s.to.z);
      if (s.reverse) DrawLineBack(dc, s.from, s.to, top, bottom, width, black);
    }
    DeleteDC(dc);
  };

  // Bands of about equal work: each stroke's pixels spread evenly over the rows it spans (a
  // row holds at most the client's width of them), each row's fill besides.
  std::vector<LONG> tops(static_cast<std::size_t>(bands) + 1, height);
  tops[0] = 0;
  if (bands > 1) {
    rowWork_.assign(static_cast<std::size_t>(height) + 1, 0.0);
    for (const Stroke& s : strokes_) {
      const LONG z0 = std::max<LONG>(std::min(s.from.z, s.to.z), 0);
      const LONG z1 = static_cast<LONG>(
          std::min<std::int64_t>(std::int64_t{std::max(s.from.z, s.to.z)} + 1, height));
      if (z0 >= z1) continue;
      const double dx = std::abs(static_cast<double>(s.to.x) - s.from.x);
      const double dz = std::abs(static_cast<double>(s.to.z) - s.from.z);
      const double perRow = std::min(std::max(dx, dz) / (dz + 1.0), static_cast<double>(width));
      rowWork_[static_cast<std::size_t>(z0)] += perRow;
      rowWork_[static_cast<std::size_t>(z1)] -= perRow;
    }
    double total = 0.0;
    double running = 0.0;
    const double fill = all ? width / 16.0 : 0.0;
    for (LONG z = 0; z < height; ++z) {
      running += rowWork_[static_cast<std::size_t>(z)];
      rowWork_[static_cast<std::size_t>(z)] = std::max(running, 0.0) + fill;
      total += rowWork_[static_cast<std::size_t>(z)];
    }
    double done = 0.0;
    int band = 1;
    for (LONG z = 0; z < height && band < bands; ++z) {
      done += rowWork_[static_cast<std::size_t>(z)];
      while (band < bands && done >= total * band / bands)
        tops[static_cast<std::size_t>(band++)] = z + 1;
    }
  }
  auto bandTop = [&tops](int i) { return tops[static_cast<std::size_t>(i)]; };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(bands - 1));
  for (int i = 1; i < bands; ++i) {
    try {
      threads.emplace_back(drawBand, bandTop(i), bandTop(i + 1));
    } catch (const std::system_error&) {
      drawBand(bandTop(i), bandTop(i + 1));  // no thread to be had: draw it here
    }
  }
  drawBand(bandTop(0), bandTop(1));
  for (std::thread& t : threads) t.join();
}
