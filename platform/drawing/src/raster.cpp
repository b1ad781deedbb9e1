#include "raster.h"

#include <algorithm>
#include <cstring>

namespace {

using Wide = __int128;

// A half-open box [x0, x1) x [y0, y1) in 64-bit coordinates.
struct Box {
  std::int64_t x0, y0, x1, y1;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Box VisibleBox(const Surface& target, const RECT& clip) {
  return Box{std::max<std::int64_t>(clip.left, 0), std::max<std::int64_t>(clip.top, 0),
             std::min<std::int64_t>(clip.right, target.width),
             std::min<std::int64_t>(clip.bottom, target.height)};
}

Box Intersect(const Box& a, const Box& b) {
  return Box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
             std::min(a.y1, b.y1)};
}

// Counts the pixels of box (inside the surface) as changed.
void Record(Surface& target, const Box& box) {
  // Into a surface already wholly changed nothing more is counted (bands of a layer drawn whole
  // run on threads of their own): every change that made it so was counted.
  DamageMap& recent = target.damage.recent;
  if (recent.All()) return;
  target.damage.Count();
  if (box.x0 == 0 && box.y0 == 0 && box.x1 == target.width && box.y1 == target.height) {
    recent.AddAll();
    return;
  }
  recent.AddBox(static_cast<LONG>(box.x0), static_cast<LONG>(box.y0), static_cast<LONG>(box.x1),
                static_cast<LONG>(box.y1));
}

// Lines whose runs along the major axis are at least this long are written run by run.
constexpr std::int64_t kLongRun = 8;
// The columns, a power of two, that the changes of the other lines are counted in: 16 pixels
// are 64 bytes, a cache line.
constexpr std::int64_t kDamageBlock = 16;

// ceil(n / d) for d > 0.
template <typename Int>
Int CeilDiv(Int n, Int d) {
  const Int q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

// Below this, major and minor keep every product of the clipping inside 64 bits, whose
// division is much cheaper than that of 128 bits.
constexpr std::int64_t kNarrow = std::int64_t{1} << 30;

}  // namespace

void FillPixels(Surface& target, const RECT& clip, const RECT& rect, std::uint32_t pixel) {
  const Box box = Intersect(VisibleBox(target, clip), Box{rect.left, rect.top, rect.right, rect.bottom});
  if (box.Empty()) return;
  target.Settle();
  const std::size_t width = static_cast<std::size_t>(box.x1 - box.x0);
  for (std::int64_t y = box.y0; y < box.y1; ++y) {
    std::uint32_t* row = target.pixels.data() + y * target.width + box.x0;
    std::fill_n(row, width, pixel);
  }
  Record(target, box);
}

bool CoversSurface(const Surface& target, const RECT& clip, const RECT& rect) {
  const Box box = Intersect(VisibleBox(target, clip), Box{rect.left, rect.top, rect.right, rect.bottom});
  return !box.Empty() && box.x0 == 0 && box.y0 == 0 && box.x1 == target.width &&
         box.y1 == target.height;
}

void DeferFill(Surface& target, std::uint32_t pixel) {
  target.damage.fillPending = true;
  target.damage.fillPixel = pixel;
}

void DrawLinePixels(Surface& target, const RECT& clip, LONG x0, LONG y0, LONG x1, LONG y1,
                    std::uint32_t pixel) {
  const Box box = VisibleBox(target, clip);
  if (box.Empty()) return;
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  if (dx == 0 && dy == 0) return;

  // Work in (major, minor) coordinates: pixel i (0 <= i < major) sits at
  //   a = a0 + sa * i,  b = b0 + sb * k(i),  k(i) = floor((2 * i * minor + major) / (2 * major)).
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const std::int64_t a0 = xMajor ? x0 : y0;
  const std::int64_t b0 = xMajor ? y0 : x0;
  const std::int64_t da = xMajor ? dx : dy;
  const std::int64_t db = xMajor ? dy : dx;
  const std::int64_t sa = da < 0 ? -1 : 1;
  const std::int64_t sb = db < 0 ? -1 : 1;
  const std::int64_t major = da * sa;
  const std::int64_t minor = db * sb;
  const std::int64_t aLow = xMajor ? box.x0 : box.y0;
  const std::int64_t aHigh = (xMajor ? box.x1 : box.y1) - 1;
  const std::int64_t bLow = xMajor ? box.y0 : box.x0;
  const std::int64_t bHigh = (xMajor ? box.y1 : box.x1) - 1;

  // Steps whose major coordinate is visible.
  std::int64_t first = sa > 0 ? aLow - a0 : a0 - aHigh;
  std::int64_t last = sa > 0 ? aHigh - a0 : a0 - aLow;
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, major - 1);
  if (first > last) return;

  // Minor offsets k whose minor coordinate is visible; k(i) grows with i from 0 to minor.
  const std::int64_t kLow = sb > 0 ? bLow - b0 : b0 - bHigh;
  const std::int64_t kHigh = sb > 0 ? bHigh - b0 : b0 - bLow;
  if (kHigh < 0 || kLow > minor) return;
  const bool narrow = major < kNarrow && minor < kNarrow;
  if (minor == 0) {
    if (kLow > 0) return;
  } else {
    // k(i) >= K exactly when i >= ceil((2K - 1) * major / (2 * minor)); here 0 < K <= minor.
    auto firstReaching = [&](auto kk) {
      using Int = decltype(kk);
      return static_cast<std::int64_t>(
          CeilDiv<Int>((Int{2} * kk - 1) * major, Int{2} * minor));
    };
    if (kLow > 0) {
      first = std::max(first, narrow ? firstReaching(kLow) : firstReaching(Wide{kLow}));
    }
    if (kHigh < minor) {
      const std::int64_t k1 = kHigh + 1;
      last = std::min(last, (narrow ? firstReaching(k1) : firstReaching(Wide{k1})) - 1);
    }
    if (first > last) return;
  }

  // Enter at step first with the error term the unclipped line has there.
  const std::int64_t twoMajor = 2 * major;
  const std::int64_t twoMinor = 2 * minor;
  std::int64_t k = 0;
  std::int64_t error = 0;
  if (narrow) {
    const std::int64_t numerator = 2 * first * minor + major;
    k = numerator / twoMajor;
    error = numerator % twoMajor;
  } else {
    const Wide numerator = Wide{2} * first * minor + major;
    k = static_cast<std::int64_t>(numerator / twoMajor);
    error = static_cast<std::int64_t>(numerator % twoMajor);
  }

  target.Settle();
  DamageMap& recent = target.damage.recent;
  // Drawing into a surface already wholly changed counts nothing more, as in Record.
  const bool record = !recent.All();
  if (record) target.damage.Count();
  const std::int64_t a = a0 + sa * first;
  const std::int64_t b = b0 + sb * k;
  const std::int64_t count = last - first + 1;
  const std::int64_t stride = target.width;
  std::uint32_t* const pixels = target.pixels.data();

  // The pixels come in runs along the major axis, one run per minor coordinate: visit(low, n,
  // minor) for each, low the run's lowest major coordinate. After each pixel the error grows by
  // twoMinor and the minor coordinate steps once it reaches twoMajor; so the first run has
  // ceil((twoMajor - error) / twoMinor) pixels and each later one q or q + 1, with twoMajor =
  // q * twoMinor + r: q + 1 exactly when the error it starts with, always below twoMinor, is
  // below r.
  auto forEachRun = [&](auto&& visit) {
    if (minor == 0) {
      visit(sa > 0 ? a : a - (count - 1), count, b);
      return;
    }
    std::int64_t e = error;
    std::int64_t run = (twoMajor - e + twoMinor - 1) / twoMinor;
    e += run * twoMinor - twoMajor;
    const std::int64_t q = twoMajor / twoMinor;
    const std::int64_t r = twoMajor % twoMinor;
    std::int64_t at = a;
    std::int64_t across = b;
    for (std::int64_t remaining = count;;) {
      const std::int64_t n = std::min(run, remaining);
      visit(sa > 0 ? at : at - (n - 1), n, across);
      remaining -= n;
      if (remaining == 0) return;
      at += sa * n;
      across += sb;
      run = e < r ? q + 1 : q;
      e += (run - q) * twoMinor - r;
    }
  };
  auto recordRun = [&](std::int64_t low, std::int64_t n, std::int64_t across) {
    if (xMajor) {
      recent.AddSpan(static_cast<LONG>(across), static_cast<LONG>(low), static_cast<LONG>(low + n));
    } else {
      recent.AddBox(static_cast<LONG>(across), static_cast<LONG>(low),
                    static_cast<LONG>(across + 1), static_cast<LONG>(low + n));
    }
  };

  if (xMajor && minor * kLongRun <= major) {
    // Shallow lines: long spans of a row, each written at once.
    forEachRun([&](std::int64_t low, std::int64_t n, std::int64_t across) {
      std::fill_n(pixels + across * stride + low, n, pixel);
      if (record) recordRun(low, n, across);
    });
    return;
  }
  // The rest pixel by pixel.
  std::int64_t offset = xMajor ? b * stride + a : a * stride + b;
  const std::int64_t majorStep = xMajor ? sa : sa * stride;
  const std::int64_t minorStep = xMajor ? sb * stride : sb;
  std::int64_t e = error;
  for (std::int64_t n = count; n > 0; --n) {
    pixels[offset] = pixel;
    offset += majorStep;
    e += twoMinor;
    if (e >= twoMajor) {
      e -= twoMajor;
      offset += minorStep;
    }
  }
  if (!record) return;
  // Their runs are short and there is one for each row they cross: each is counted as its
  // block of kDamageBlock columns, which copies as cheaply as a few pixels and lets the runs of
  // neighbouring lines join into fewer spans (a map may say more than changed).
  const std::int64_t widthLimit = target.width;
  forEachRun([&](std::int64_t low, std::int64_t n, std::int64_t across) {
    if (xMajor) {
      const std::int64_t from = low & ~(kDamageBlock - 1);
      const std::int64_t to = std::min((low + n + kDamageBlock - 1) & ~(kDamageBlock - 1), widthLimit);
      recent.AddSpan(static_cast<LONG>(across), static_cast<LONG>(from), static_cast<LONG>(to));
    } else {
      const std::int64_t from = across & ~(kDamageBlock - 1);
      const std::int64_t to = std::min(from + kDamageBlock, widthLimit);
      recent.AddBox(static_cast<LONG>(from), static_cast<LONG>(low), static_cast<LONG>(to),
                    static_cast<LONG>(low + n));
    }
  });
}

void CopyPixels(Surface& target, const RECT& clip, LONG x, LONG y, LONG width, LONG height,
                const Surface& source, LONG sourceX, LONG sourceY) {
  if (width <= 0 || height <= 0) return;
  // The block in target coordinates, cut to where the source has pixels.
  const std::int64_t shiftX = std::int64_t{x} - sourceX;
  const std::int64_t shiftY = std::int64_t{y} - sourceY;
  Box box{x, y, std::int64_t{x} + width, std::int64_t{y} + height};
  box = Intersect(box, Box{shiftX, shiftY, shiftX + source.width, shiftY + source.height});
  box = Intersect(box, VisibleBox(target, clip));
  if (box.Empty()) return;
  // Reading the source's pixels does what it still has pending; its bookkeeping is not part of
  // what it shows.
  Surface& from = const_cast<Surface&>(source);
  from.Settle();

  auto copyRun = [&](std::int64_t ty, std::int64_t x0, std::int64_t x1) {
    std::uint32_t* to = target.pixels.data() + ty * target.width + x0;
    const std::uint32_t* in = source.pixels.data() + (ty - shiftY) * source.width + (x0 - shiftX);
    std::memmove(to, in, static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
  };

  const bool whole = &target != &source && shiftX == 0 && shiftY == 0 &&
                     source.width == target.width && source.height == target.height &&
                     box.x0 == 0 && box.y0 == 0 && box.x1 == target.width &&
                     box.y1 == target.height;
  if (whole) {
    // A copy of the whole source over the whole target: a fill still pending on the target is
    // covered and never done. When the target holds the pixels this source had at its last
    // whole copy, only what either has changed since is copied.
    SurfaceDamage& to = target.damage;
    SurfaceDamage& in = from.damage;
    to.fillPending = false;
    to.Fold();
    in.Fold();
    if (to.heldEpoch != 0 && to.heldEpoch == in.readEpoch) {
      DamageMap& copied = to.sinceHeld;
      copied.Merge(in.sinceCopied);
      copied.ForEachRun([&](LONG ty, LONG x0, LONG x1) { copyRun(ty, x0, x1); });
      to.sincePresented.Merge(copied);
      to.sinceCopied.Merge(copied);
    } else {
      for (std::int64_t ty = 0; ty < target.height; ++ty) copyRun(ty, 0, target.width);
      to.sincePresented.AddAll();
      to.sinceCopied.AddAll();
    }
    to.sinceHeld.Clear();
    in.sinceCopied.Clear();
    in.readEpoch = NewSurfaceEpoch();
    to.heldEpoch = in.readEpoch;
    to.Count();
    return;
  }

  target.Settle();
  // Within one surface, copy rows in the order that reads each before it is overwritten.
  if (&target == &source && shiftY > 0) {
    for (std::int64_t ty = box.y1 - 1; ty >= box.y0; --ty) copyRun(ty, box.x0, box.x1);
  } else {
    for (std::int64_t ty = box.y0; ty < box.y1; ++ty) copyRun(ty, box.x0, box.x1);
  }
  Record(target, box);
}

bool CopyChanges(Surface& target, const Surface& source, const RECT* within, std::size_t count) {
  Surface& origin = const_cast<Surface&>(source);
  SurfaceDamage& to = target.damage;
  SurfaceDamage& in = origin.damage;
  if (&target == &source || source.width != target.width || source.height != target.height ||
      to.heldEpoch == 0 || to.heldEpoch != in.readEpoch) {
    return false;
  }
  origin.Settle();
  to.fillPending = false;
  to.Fold();
  in.Fold();
  for (std::size_t k = 0; k < count; ++k) {
    const Box box = Intersect(VisibleBox(target, kNoClip),
                              Box{within[k].left, within[k].top, within[k].right, within[k].bottom});
    if (box.Empty()) continue;
    in.sinceCopied.ForEachRunIn(static_cast<LONG>(box.y0), static_cast<LONG>(box.y1),
                                [&](LONG y, LONG x0, LONG x1) {
      const std::int64_t from = std::max<std::int64_t>(x0, box.x0);
      const std::int64_t to = std::min<std::int64_t>(x1, box.x1);
      if (to <= from) return;
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width);
      std::memmove(target.pixels.data() + row + from, source.pixels.data() + row + from,
                   static_cast<std::size_t>(to - from) * sizeof(std::uint32_t));
    });
  }
  to.sincePresented.Merge(in.sinceCopied);
  to.sinceCopied.Merge(in.sinceCopied);
  in.sinceCopied.Clear();
  in.readEpoch = NewSurfaceEpoch();
  to.heldEpoch = in.readEpoch;
  to.Count();
  return true;
}
