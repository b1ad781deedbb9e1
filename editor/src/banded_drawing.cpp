/*
 * Divides the rows of a bitmap among threads so that each band costs about the same to draw. A
 * per-row estimate of work is built from the strokes, then band boundaries are cut where the
 * running total reaches equal shares. Draw fills tops_ before any band starts, and the bands then
 * only read it.
 */
#include "banded_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "paint_threads.h"

namespace {

// A drawing whose lines light fewer pixels than this stays on the calling thread; each further
// this many pixels may take one more band, as far as kMaxChosenBands.
constexpr std::uint64_t kPixelsPerBand = std::uint64_t{1} << 21;
constexpr int kMaxChosenBands = 4;

}  // namespace

int BandedDrawing::ChooseBands(int setting, std::uint64_t pixels, int height) {
  int bands = setting;
  if (bands == 0) {
    const int cores = PaintThreads();
    // Five million pixels give 5000000 / 2097152 + 1 = 3 bands, if there are that many cores.
    const auto wanted =
        static_cast<int>(std::min<std::uint64_t>(pixels / kPixelsPerBand + 1, kMaxChosenBands));
    bands = std::min(wanted, cores);
  }
  return std::max(1, std::min(bands, height));
}

void BandedDrawing::SplitRows(int bands, const std::vector<Stroke>& strokes, double rowFill,
                              int width, int height) {
  // Boundaries not set below stay at height, so leftover bands are empty.
  tops_.assign(static_cast<std::size_t>(bands) + 1, height);
  tops_[0] = 0;
  if (bands <= 1) return;
  rowWork_.assign(static_cast<std::size_t>(height) + 1, 0.0);
  for (const Stroke& s : strokes) {
    const LONG z0 = std::max<LONG>(std::min(s.from.z, s.to.z), 0);
    const LONG z1 = static_cast<LONG>(
        std::min<std::int64_t>(std::int64_t{std::max(s.from.z, s.to.z)} + 1, height));
    if (z0 >= z1) continue;
    const double dx = std::abs(static_cast<double>(s.to.x) - s.from.x);
    const double dz = std::abs(static_cast<double>(s.to.z) - s.from.z);
    const double perRow = std::min(std::max(dx, dz) / (dz + 1.0), static_cast<double>(width));
    // Only the ends of a stroke's span are marked; the running sum below spreads the work. A
    // stroke from (0, 10) to (100, 14) adds 100 / 5 = 20 at row 10 and takes it off at row 15. The
    // extra element of rowWork_ takes the mark when z1 equals height.
    rowWork_[static_cast<std::size_t>(z0)] += perRow;
    rowWork_[static_cast<std::size_t>(z1)] -= perRow;
  }
  double total = 0.0;
  double running = 0.0;
  for (LONG z = 0; z < height; ++z) {
    running += rowWork_[static_cast<std::size_t>(z)];
    rowWork_[static_cast<std::size_t>(z)] = std::max(running, 0.0) + rowFill;
    total += rowWork_[static_cast<std::size_t>(z)];
  }
  double done = 0.0;
  int band = 1;
  for (LONG z = 0; z < height && band < bands; ++z) {
    done += rowWork_[static_cast<std::size_t>(z)];
    // One heavy row can pass several shares at once, which leaves empty bands between equal tops.
    while (band < bands && done >= total * band / bands) {
      tops_[static_cast<std::size_t>(band++)] = z + 1;
    }
  }
}

void BandedDrawing::Draw(int bands, const std::vector<Stroke>& strokes, double rowFill, int width,
                         int height, const std::function<void(LONG top, LONG bottom)>& drawBand) {
  SplitRows(bands, strokes, rowFill, width, height);
  auto top = [this](int i) { return tops_[static_cast<std::size_t>(i)]; };
  RunInParts(bands, [&](int i) { drawBand(top(i), top(i + 1)); });
}
