/*
 * Hands out process-wide serials counting up from 1, never 0.
 */
#include "scene/sight_memo.h"

#include <atomic>

std::uint64_t NewSightSerial() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
