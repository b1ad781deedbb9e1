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
      heir->slabs_ = std::move(slabs_);
      heir->live_ = live_;
      heir->bytesHeld_ = bytesHeld_;
      heir->orphan_ = true;
    }
    for (void* slab : heir != nullptr ? heir->slabs_ : slabs_)
      static_cast<Header*>(slab)->owner = heir;
    return;
  }
  for (void* slab : slabs_) ::operator delete(slab, SlabAlignment());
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
    fillSlab_ = 0;
    fillNext_ = fillEnd_ = nullptr;
    if (!slabs_.empty()) StartFilling();
    return;
  }
  freeSlots_ = new (slot) FreeSlot{freeSlots_};
}

void LinkSlabs::Grow() {
  // The next slab made before (after a restart from the start), or a new one.
  if (fillSlab_ + 1 < slabs_.size()) {
    ++fillSlab_;
  } else {
    // Room for its address first, so that nothing can fail once the slab is had.
    if (slabs_.size() == slabs_.capacity())
      slabs_.reserve(std::max<std::size_t>(16, 2 * slabs_.size()));
    void* slab = ::operator new(kSlabBytes, SlabAlignment());
    new (slab) Header{this};
    slabs_.push_back(slab);
    bytesHeld_ += kSlabBytes;
    fillSlab_ = slabs_.size() - 1;
  }
  StartFilling();
}

void LinkSlabs::StartFilling() {
  fillNext_ = static_cast<unsigned char*>(slabs_[fillSlab_]) + kFirstSlotOffset;
  fillEnd_ = fillNext_ + kSlotsPerSlab * kSlotBytes;
}
