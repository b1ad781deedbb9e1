#include "platform/surface.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "raster.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace {

// Asks for the 2 MiB pages wholly inside [data, data + bytes) to be large pages. A line steeper
// than a diagonal writes one pixel a row, so a frame of 1920 x 1080 drawn with many of them
// touches a different 4 KiB page at nearly every pixel; with large pages the address
// translations stay cached. Only a hint: nothing changes where it is not taken.
void AdviseLargePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21;
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (at + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (at + bytes) & ~(kLargePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

std::uint64_t NewSurfaceEpoch() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void SurfaceDamage::Reset(LONG width, LONG height) {
  for (DamageMap* map : {&recent, &sinceCopied, &sinceHeld, &sincePresented}) {
    map->Reset(width, height);
  }
  readEpoch = NewSurfaceEpoch();
  heldEpoch = 0;
  fillPending = false;
  fillPixel = 0;
  Count();
}

void SurfaceDamage::Fold() {
  if (!recent.All() && recent.Empty()) return;
  sinceCopied.Merge(recent);
  sinceHeld.Merge(recent);
  sincePresented.Merge(recent);
  recent.Clear();
}

Surface::Surface() { damage.Reset(0, 0); }

Surface::Surface(const Surface& other)
    : width(other.width), height(other.height) {
  const_cast<Surface&>(other).Settle();
  pixels = other.pixels;
  damage.Reset(width, height);
}

Surface::Surface(Surface&& other) noexcept : width(other.width), height(other.height) {
  other.Settle();
  pixels = std::move(other.pixels);
  damage.Reset(width, height);
  other.width = other.height = 0;
  other.pixels.clear();
  other.damage.Reset(0, 0);
}

Surface& Surface::operator=(const Surface& other) {
  if (this == &other) return *this;
  const_cast<Surface&>(other).Settle();
  width = other.width;
  height = other.height;
  pixels = other.pixels;
  damage.Reset(width, height);
  return *this;
}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this == &other) return *this;
  other.Settle();
  width = other.width;
  height = other.height;
  pixels = std::move(other.pixels);
  damage.Reset(width, height);
  other.width = other.height = 0;
  other.pixels.clear();
  other.damage.Reset(0, 0);
  return *this;
}

void Surface::Resize(LONG newWidth, LONG newHeight, std::uint32_t fill) {
  const LONG w = newWidth > 0 ? newWidth : 0;
  const LONG h = newHeight > 0 ? newHeight : 0;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // Fresh memory, asked to be backed by large pages before anything touches it. When it cannot
  // be had, the surface stays as it was (its size and pixels agree).
  std::vector<std::uint32_t> fresh;
  fresh.reserve(count);
  AdviseLargePages(fresh.data(), count * sizeof(std::uint32_t));
  fresh.assign(count, fill);
  pixels.swap(fresh);
  width = w;
  height = h;
  damage.Reset(width, height);
}

void Surface::Fill(const RECT& rect, std::uint32_t pixel) { FillPixels(*this, kNoClip, rect, pixel); }

void Surface::DoPendingFill() {
  damage.fillPending = false;
  std::fill(pixels.begin(), pixels.end(), damage.fillPixel);
  damage.recent.AddAll();
  damage.Count();
}

void Surface::MarkChanged(const RECT& rect) {
  const LONG x0 = std::max<LONG>(rect.left, 0);
  const LONG y0 = std::max<LONG>(rect.top, 0);
  const LONG x1 = std::min(rect.right, width);
  const LONG y1 = std::min(rect.bottom, height);
  if (x1 <= x0 || y1 <= y0 || damage.recent.All()) return;
  damage.recent.AddBox(x0, y0, x1, y1);
  damage.Count();
}

void Surface::MarkAllChanged() {
  damage.recent.AddAll();
  damage.Count();
}

void Surface::TakePresentedDamage(std::vector<RECT>& rects) {
  Settle();
  damage.Fold();
  damage.sincePresented.AppendRects(rects);
  damage.sincePresented.Clear();
}
