#include "platform/damage_map.h"

#include <algorithm>

void DamageMap::Reset(LONG width, LONG height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  all_ = true;
  rows_.clear();
}

bool DamageMap::Empty() const {
  if (all_) return width_ == 0 || height_ == 0;
  for (const Row& row : rows_)
    if (row.count != 0) return false;
  return true;
}

void DamageMap::Clear() {
  all_ = false;
  rows_.assign(static_cast<std::size_t>(height_), Row{});
}

void DamageMap::Row::Add(std::int32_t from, std::int32_t to) {
  // The first span that ends at or after from: spans before it lie wholly to the left.
  int k = 0;
  while (k < count && x1[k] < from) ++k;
  if (k < count && x0[k] <= to) {
    // Overlaps or touches span k: widen it, then swallow the spans it now reaches.
    x0[k] = std::min(x0[k], from);
    x1[k] = std::max(x1[k], to);
    int last = k;
    while (last + 1 < count && x0[last + 1] <= x1[k]) ++last;
    if (last > k) {
      x1[k] = std::max(x1[k], x1[last]);
      const int gone = last - k;
      for (int j = k + 1; j + gone < count; ++j) {
        x0[j] = x0[j + gone];
        x1[j] = x1[j + gone];
      }
      count -= gone;
    }
    return;
  }
  if (count == kSpansPerRow) {
    // No room: join the two neighbours with the narrowest gap, the new span counted in.
    std::int32_t a0[kSpansPerRow + 1];
    std::int32_t a1[kSpansPerRow + 1];
    for (int j = 0, n = 0; j <= count; ++j) {
      if (j == k) {
        a0[j] = from;
        a1[j] = to;
      } else {
        a0[j] = x0[n];
        a1[j] = x1[n];
        ++n;
      }
    }
    int best = 0;
    for (int j = 1; j < count; ++j)
      if (a0[j + 1] - a1[j] < a0[best + 1] - a1[best]) best = j;
    a1[best] = a1[best + 1];
    for (int j = 0, n = 0; j <= count; ++j) {
      if (j == best + 1) continue;
      x0[n] = a0[j];
      x1[n] = a1[j];
      ++n;
    }
    return;
  }
  for (int j = count; j > k; --j) {
    x0[j] = x0[j - 1];
    x1[j] = x1[j - 1];
  }
  x0[k] = from;
  x1[k] = to;
  ++count;
}

bool DamageMap::Row::operator==(const Row& other) const {
  if (count != other.count) return false;
  for (int k = 0; k < count; ++k)
    if (x0[k] != other.x0[k] || x1[k] != other.x1[k]) return false;
  return true;
}

void DamageMap::Merge(const DamageMap& other) {
  if (all_) return;
  if (other.all_) {
    all_ = true;
    return;
  }
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const Row& from = other.rows_[y];
    for (int k = 0; k < from.count; ++k) rows_[y].Add(from.x0[k], from.x1[k]);
  }
}

void DamageMap::AppendRects(std::vector<RECT>& rects) const {
  if (width_ == 0 || height_ == 0) return;
  if (all_) {
    rects.push_back(RECT{0, 0, width_, height_});
    return;
  }
  // The rectangles of the row above keep growing downwards while each row below has exactly
  // the same spans.
  std::size_t group = rects.size();
  const Row* above = nullptr;
  for (LONG y = 0; y < height_; ++y) {
    const Row& row = rows_[static_cast<std::size_t>(y)];
    if (row.count != 0 && above != nullptr && row == *above) {
      for (std::size_t k = group; k < rects.size(); ++k) rects[k].bottom = y + 1;
      continue;
    }
    above = &row;
    group = rects.size();
    for (int k = 0; k < row.count; ++k) rects.push_back(RECT{row.x0[k], y, row.x1[k], y + 1});
  }
}
