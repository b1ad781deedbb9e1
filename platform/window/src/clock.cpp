#include "platform/clock.h"

#include <chrono>
#include <cstdint>

DWORD timeGetTime() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // The low 32 bits of the count: it wraps after about 49.7 days, as callers expect.
  return static_cast<DWORD>(static_cast<std::uint64_t>(ms));
}
