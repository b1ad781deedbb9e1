/*
 * Replaces global new and delete so that a test can run under a memory limit. The operators here
 * go through Allocate and Free, which, while armed, charge and credit one atomic counter. A
 * request that does not fit throws bad_alloc, or gives null in the nothrow forms, and sets a flag
 * that stays until the next arming.
 */
#include "allocation_budget.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The budget counts live bytes: what is freed while armed is given back, as memory freed on a
// machine out of memory can be taken again (so a failure can still be reported).
std::atomic<bool> armed{false};
std::atomic<bool> refused{false};
std::atomic<std::ptrdiff_t> left{0};

void* Allocate(std::size_t size) {
  // malloc(0) may return null, which would look like a failure.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  if (armed.load(std::memory_order_relaxed)) {
    // Free knows only the pointer, so both sides count the usable size, not the requested one.
    const auto taken = static_cast<std::ptrdiff_t>(malloc_usable_size(p));
    // fetch_sub returns the value from before: with 100 left, a block of 112 is put back and
    // refused, while one of exactly 100 passes.
    if (left.fetch_sub(taken, std::memory_order_relaxed) < taken) {
      left.fetch_add(taken, std::memory_order_relaxed);
      std::free(p);
      refused = true;
      throw std::bad_alloc();
    }
  }
  return p;
}

void Free(void* p) {
  if (p == nullptr) return;
  if (armed.load(std::memory_order_relaxed)) {
    left.fetch_add(static_cast<std::ptrdiff_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  }
  std::free(p);
}

}  // namespace

void ArmAllocationBudget(std::size_t bytes) {
  left = static_cast<std::ptrdiff_t>(bytes);
  refused = false;
  armed = true;
}

void DisarmAllocationBudget() { armed = false; }

bool AllocationBudgetRefused() { return refused; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
