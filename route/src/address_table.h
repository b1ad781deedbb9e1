#pragma once
// A table from addresses to small values for the searches and shortenings of one RouteSearch:
// open addressing, emptied at once by a new stamp, its memory kept from one use to the next.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

template <typename Value>
class AddressTable {
 public:
  // Forgets every address.
  void Clear() {
    count_ = 0;
    if (++stamp_ == 0) {
      for (Slot& slot : slots_) slot.stamp = 0;
      stamp_ = 1;
    }
  }

  // The value of address, and whether it was added now, with `value`.
  std::pair<Value*, bool> Insert(const void* address, const Value& value) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = Hash(address) & mask;; s = (s + 1) & mask) {
      Slot& slot = slots_[s];
      if (slot.stamp != stamp_) {
        slot = Slot{address, value, stamp_};
        ++count_;
        return {&slot.value, true};
      }
      if (slot.address == address) return {&slot.value, false};
    }
  }

  // The value of address, or null.
  Value* Find(const void* address) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = Hash(address) & mask;; s = (s + 1) & mask) {
      Slot& slot = slots_[s];
      if (slot.stamp != stamp_) return nullptr;
      if (slot.address == address) return &slot.value;
    }
  }

 private:
  struct Slot {
    const void* address;
    Value value;
    std::uint32_t stamp;
  };

  static std::size_t Hash(const void* address) {
    return static_cast<std::size_t>(
        (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)) *
         0x9E3779B97F4A7C15ull) >>
        32);
  }

  // Doubles the table, keeping what it holds.
  void Grow() {
    const std::size_t size = std::max<std::size_t>(64, 2 * slots_.size());
    std::vector<Slot> old(size, Slot{nullptr, Value{}, 0});
    old.swap(slots_);
    const std::uint32_t oldStamp = stamp_;
    stamp_ = 1;
    const std::size_t mask = size - 1;
    for (const Slot& o : old) {
      if (o.stamp != oldStamp) continue;
      std::size_t s = Hash(o.address) & mask;
      while (slots_[s].stamp == stamp_) s = (s + 1) & mask;
      slots_[s] = Slot{o.address, o.value, stamp_};
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::uint32_t stamp_ = 1;
};
