/*
 * Appends one drawing's items to another, shifted by an offset, and counts items by kind.
 */
#include "platform/vector_drawing.h"

#include <algorithm>

void VectorDrawing::Append(const VectorDrawing& other, LONG dx, LONG dy) {
  // Taken by value, so the shift leaves other's items unchanged.
  for (VectorItem item : other.items) {
    item.x0 += dx;
    item.y0 += dy;
    // A text item keeps its x1 and y1 unshifted.
    if (item.kind != VectorItem::Kind::text) {
      item.x1 += dx;
      item.y1 += dy;
    }
    items.push_back(std::move(item));
  }
}

std::size_t VectorDrawing::Count(VectorItem::Kind kind) const {
  return static_cast<std::size_t>(
      std::count_if(items.begin(), items.end(), [kind](const VectorItem& i) { return i.kind == kind; }));
}
