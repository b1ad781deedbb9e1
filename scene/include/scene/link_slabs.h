#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "scene/link.h"

// Memory for links, taken in slabs of kSlabBytes, so that the links of a graph lie side by side
// instead of one allocation each: renewing, reading and destroying many links walks contiguous
// memory. A slab begins with the address of the slabs it belongs to, and every slab is aligned
// to its size, so a link finds its way back from its own address alone (LinkRelease needs no
// state, and an owning pointer to a link stays one word).
//
// Slots freed are taken again first, the last freed first; once no link is left, the slabs are
// filled again from the start. The slabs are kept until the LinkSlabs is destroyed. A graph owns
// one for its waypoints' links and uses it from one thread; links made outside any graph come
// from one shared LinkSlabs that locks on every use.
class LinkSlabs {
 public:
  static constexpr std::size_t kSlabBytes = std::size_t{1} << 16;

  explicit LinkSlabs(bool shared = false) : shared_(shared) {}
  // Frees the slabs. Links still alive then (a programming error) are left where they are: their
  // slabs go with the last of them, so destroying them later is harmless.
  ~LinkSlabs();
  LinkSlabs(const LinkSlabs&) = delete;
  LinkSlabs& operator=(const LinkSlabs&) = delete;

  // A new link with every field 0 (throws std::bad_alloc when no slab can be had).
  Link* Make() {
    if (!shared_ && freeSlots_ == nullptr && fillNext_ != fillEnd_) {
      void* slot = fillNext_;
      fillNext_ += kSlotBytes;
      ++live_;
      return new (slot) Link{};
    }
    return MakeSlowly();
  }
  // A new link holding fields, written once.
  Link* Make(const Link& fields) {
    if (!shared_ && freeSlots_ == nullptr && fillNext_ != fillEnd_) {
      void* slot = fillNext_;
      fillNext_ += kSlotBytes;
      ++live_;
      return new (slot) Link(fields);
    }
    Link* link = MakeSlowly();
    *link = fields;
    return link;
  }
  // Destroys a link made by any LinkSlabs and gives its slot back to the slabs it came from.
  static void Release(Link* link) noexcept {
    if (link == nullptr) return;
    const auto address = reinterpret_cast<std::uintptr_t>(link);
    LinkSlabs* owner = reinterpret_cast<const Header*>(address & ~(kSlabBytes - 1))->owner;
    link->~Link();
    if (owner == nullptr) return;
    if (!owner->shared_ && owner->live_ > 1) {
      --owner->live_;
      owner->freeSlots_ = new (static_cast<void*>(link)) FreeSlot{owner->freeSlots_};
      return;
    }
    owner->ReleaseSlowly(link);
  }

  // The slabs made by links outside any graph; built on first use, never destroyed.
  static LinkSlabs& Shared();

  // How many links are alive, and the bytes taken from the allocator for slabs.
  std::size_t Live() const { return live_; }
  std::size_t BytesHeld() const { return bytesHeld_; }

 private:
  struct Header {
    LinkSlabs* owner;  // null once the LinkSlabs is gone
  };
  // A slot holds a link, or, while free, the next free slot (aligned as a link is).
  struct __attribute__((packed, aligned(alignof(Link)))) FreeSlot {
    FreeSlot* next;
  };
  static_assert(sizeof(FreeSlot) <= sizeof(Link) && alignof(FreeSlot) <= alignof(Link));
  static constexpr std::size_t kSlotBytes = sizeof(Link);
  // The slots follow the header, each aligned for a link.
  static constexpr std::size_t kFirstSlotOffset =
      (sizeof(Header) + alignof(Link) - 1) / alignof(Link) * alignof(Link);

 public:
  static constexpr std::size_t kSlotsPerSlab = (kSlabBytes - kFirstSlotOffset) / kSlotBytes;

 private:

  Link* MakeSlowly();
  void ReleaseSlowly(void* slot) noexcept;
  Link* MakeUnlocked();
  void ReleaseUnlocked(void* slot) noexcept;
  // Takes the next slab (one made before, after a restart from the start, or a new one) and
  // starts filling it. Slabs are taken one at a time, so what is held beyond the links stays
  // under a slab.
  void Grow();
  // Fills slab fillSlab_ from its first slot.
  void StartFilling();

  const bool shared_;
  // Holds the slabs of a LinkSlabs destroyed while links were alive, and goes with the last.
  bool orphan_ = false;
  std::mutex mutex_;
  // Every slab, in the order they were made.
  std::vector<void*> slabs_;
  // The slab being filled, and its untaken slots.
  std::size_t fillSlab_ = 0;
  unsigned char* fillNext_ = nullptr;
  unsigned char* fillEnd_ = nullptr;
  FreeSlot* freeSlots_ = nullptr;
  std::size_t live_ = 0;
  std::size_t bytesHeld_ = 0;
};

// The deleter of an owning pointer to a link.
struct LinkRelease {
  void operator()(Link* link) const noexcept { LinkSlabs::Release(link); }
};
