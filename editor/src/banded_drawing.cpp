#include "banded_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

namespace {

// A drawing whose lines light fewer pixels than this stays on the calling thread; each further
// this many pixels may take one more band, as far as kMaxChosenBands.
constexpr std::uint64_t kPixelsPerBand = std::uint64_t{1} << 21;
constexpr int kMaxChosenBands = 4;

// A build without threads (the web edition) draws every band on the calling thread, in order;
// the bands write different pixels, so the picture is the same.
#ifdef QUORVANE_NO_THREADS
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

int BandedDrawing::ChooseBands(int setting, std::uint64_t pixels, int height) {
  int bands = setting;
  if (bands == 0) {
    const auto cores =
        kThreads ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;
    const auto wanted =
        static_cast<int>(std::min<std::uint64_t>(pixels / kPixelsPerBand + 1, kMaxChosenBands));
    bands = std::min(wanted, cores);
  }
  return std::max(1, std::min(bands, height));
}

void BandedDrawing::SplitRows(int bands, const std::vector<Stroke>& strokes, double rowFill,
                              int width, int height) {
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
    while (band < bands && done >= total * band / bands) {
      tops_[static_cast<std::size_t>(band++)] = z + 1;
    }
  }
}

void BandedDrawing::Draw(int bands, const std::vector<Stroke>& strokes, double rowFill, int width,
                         int height, const std::function<void(LONG top, LONG bottom)>& drawBand) {
  SplitRows(bands, strokes, rowFill, width, height);
  auto top = [this](int i) { return tops_[static_cast<std::size_t>(i)]; };
  // What a band threw (out of memory), kept until every thread has finished.
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
  auto drawCatching = [&](int i) {
    try {
      drawBand(top(i), top(i + 1));
    } catch (...) {
      failures[static_cast<std::size_t>(i)] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(bands - 1));
  for (int i = 1; i < bands; ++i) {
    if (!kThreads) {
      drawCatching(i);
      continue;
    }
    try {
      threads.emplace_back(drawCatching, i);
    } catch (const std::system_error&) {
      drawCatching(i);  // no thread to be had: draw it here
    } catch (const std::bad_alloc&) {
      drawCatching(i);
    }
  }
  drawCatching(0);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}
