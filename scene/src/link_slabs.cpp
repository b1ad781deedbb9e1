#include "scene/link_slabs.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

std::align_val_t SlabAlignment() { return std::align_val_t{LinkSlabs::kSlabBytes}; }

}  // namespace

LinkSlabs::~LinkSlabs() {
  if (live_ != 0) {
    // Links outlive their slabs: an heir takes the slabs over and frees them with the last of
    // those links (or, when not even an heir can be had, they are kept for good).
    auto* heir = new (std::nothrow) LinkSlabs(false);
    if (heir != nullptr) {
      heir->regions_ = std::move(regions_);
      heir->live_ = live_;
      heir->bytesHeld_ = bytesHeld_;
      heir->orphan_ = true;
    }
    for (const Region& region : heir != nullptr ? heir->regions_ : regions_) {
      for (std::size_t s = 0; s < region.slabs; ++s) {
        auto* slab = static_cast<unsigned char*>(region.memory) + s * kSlabBytes;
        reinterpret_cast<Header*>(slab)->owner = heir;
      }
    }
    return;
  }
  for (const Region& region : regions_) ::operator delete(region.memory, SlabAlignment());
}

LinkSlabs& LinkSlabs::Shared() {
  static LinkSlabs* const shared = new LinkSlabs(true);
  return *shared;
}

Link* LinkSlabs::MakeSlowly() {
  if (!shared_) return MakeUnlocked();
  const std::lock_guard<std::mutex> lock(mutex_);
  return MakeUnlocked();
}

void LinkSlabs::ReleaseSlowly(void* slot) noexcept {
  if (!shared_) {
    ReleaseUnlocked(slot);
    return;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  ReleaseUnlocked(slot);
}

Link* LinkSlabs::MakeUnlocked() {
  void* slot = freeSlots_;
  if (slot != nullptr) {
    freeSlots_ = freeSlots_->next;
    static_cast<FreeSlot*>(slot)->~FreeSlot();
  } else {
    if (fillNext_ == fillEnd_) Grow();
    slot = fillNext_;
    fillNext_ += kSlotBytes;
  }
  ++live_;
  return new (slot) Link{};
}

void LinkSlabs::ReleaseUnlocked(void* slot) noexcept {
  if (--live_ == 0 && orphan_) {
    delete this;
    return;
  }
  if (live_ == 0) {
    // Nothing is left: fill the slabs again from the start, in order.
    freeSlots_ = nullptr;
    fillRegion_ = 0;
    fillSlab_ = 0;
    fillNext_ = fillEnd_ = nullptr;
    if (!regions_.empty()) StartFilling();
    return;
  }
  freeSlots_ = new (slot) FreeSlot{freeSlots_};
}

void LinkSlabs::Grow() {
  // The next slab of a region made before (after a restart from the start), or a new region.
  if (!regions_.empty() && fillSlab_ + 1 < regions_[fillRegion_].slabs) {
    ++fillSlab_;
  } else if (fillRegion_ + 1 < regions_.size()) {
    ++fillRegion_;
    fillSlab_ = 0;
  } else {
    const std::size_t slabs =
        regions_.empty() ? 1 : std::min(2 * regions_.back().slabs, kMaxRegionSlabs);
    regions_.reserve(regions_.size() + 1);
    void* memory = ::operator new(slabs * kSlabBytes, SlabAlignment());
    for (std::size_t s = 0; s < slabs; ++s) {
      auto* slab = static_cast<unsigned char*>(memory) + s * kSlabBytes;
      new (slab) Header{this};
    }
    regions_.push_back(Region{memory, slabs});
    bytesHeld_ += slabs * kSlabBytes;
    fillRegion_ = regions_.size() - 1;
    fillSlab_ = 0;
  }
  StartFilling();
}

void LinkSlabs::StartFilling() {
  auto* slab = static_cast<unsigned char*>(regions_[fillRegion_].memory) + fillSlab_ * kSlabBytes;
  fillNext_ = slab + kFirstSlotOffset;
  fillEnd_ = fillNext_ + kSlotsPerSlab * kSlotBytes;
}
