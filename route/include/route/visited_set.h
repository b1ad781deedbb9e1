#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "route/link_key.h"

// The search's visited set: one entry per link key, false while the key has only been looked
// at, true once a link with it was taken. It holds what an ordered map from key to flag holds,
// but finds a key by hashing instead of by halving, and is emptied at once however many
// entries it had (a search starts by emptying it).
//
// Entries are iterated in the order they were first added (a search adds them in the order it
// first looks their keys up); Sorted() gives them ascending by key, as the ordered map iterates.
// An entry stays where it is until the set is emptied: its flag and its position stay valid
// while more are added. The flags lie apart from the keys, a byte each, so that a search that
// keeps reading them reads little memory.
class VisitedSet {
 public:
  using key_type = LinkKey;
  using mapped_type = bool;
  using value_type = std::pair<LinkKey, bool>;
  using size_type = std::size_t;

  // An entry as iteration gives it: its key, and its flag in the set.
  struct Ref {
    LinkKey first;
    bool& second;
    operator value_type() const { return {first, second}; }
  };

  template <bool kConst>
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = VisitedSet::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = Ref;
    // What -> reaches: the entry, held by the pointer itself.
    struct pointer {
      Ref ref;
      const Ref* operator->() const { return &ref; }
    };
    using Set = std::conditional_t<kConst, const VisitedSet, VisitedSet>;

    Iterator() = default;
    Iterator(Set* set, std::size_t index) : set_(set), index_(index) {}
    // A mutable iterator passes for a constant one.
    operator Iterator<true>() const { return Iterator<true>(set_, index_); }

    Ref operator*() const { return set_->At(index_); }
    pointer operator->() const { return pointer{set_->At(index_)}; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }
    // The entry's position in the order of adding.
    std::size_t Index() const { return index_; }

   private:
    Set* set_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  VisitedSet() = default;
  VisitedSet(const VisitedSet& other);
  VisitedSet& operator=(const VisitedSet& other);
  VisitedSet(VisitedSet&&) noexcept = default;
  VisitedSet& operator=(VisitedSet&&) noexcept = default;
  ~VisitedSet() = default;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Removes every entry; the memory is kept for the next search.
  void clear();

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, count_); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, count_); }

  // The entry of key, or end().
  iterator find(LinkKey key) { return iterator(this, Find(key)); }
  const_iterator find(LinkKey key) const { return const_iterator(this, Find(key)); }
  bool contains(LinkKey key) const { return Find(key) != count_; }
  // The flag of key, which must be present (throws std::out_of_range otherwise).
  bool at(LinkKey key) const;
  // The flag of key, the entry (key, false) added first when there is none.
  bool& operator[](LinkKey key) { return Flag(Add(key)); }
  // The entry of key, and whether it was added now (with the flag given).
  std::pair<iterator, bool> try_emplace(LinkKey key, bool taken) {
    const std::size_t before = count_;
    const std::size_t index = Add(key);
    if (index == before) Flag(index) = taken;
    return {iterator(this, index), index == before};
  }

  // The position of key's entry, the entry (key, false) added first when there is none.
  std::size_t Add(LinkKey key) {
    if (count_ + 1 > slots_.size() / 2) Grow();
    const std::size_t mask = slots_.size() - 1;
    const std::uint16_t tag = Tag(key);
    for (std::size_t s = Home(key) & mask;; s = (s + 1) & mask) {
      Slot& slot = slots_[s];
      if (slot.stamp != stamp_) {
        slot = Slot{static_cast<std::uint32_t>(count_), tag, stamp_};
        Append(key);
        return count_ - 1;
      }
      if (slot.tag == tag && Key(slot.index) == key) return slot.index;
    }
  }
  // Makes room for n more entries, so that adding them moves no slot.
  void Reserve(std::size_t n) {
    while (count_ + n > slots_.size() / 2) Grow();
  }
  // Asks for the memory where Add(key) will look first.
  void Prefetch(LinkKey key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key) & (slots_.size() - 1)]);
  }
  // The key and the flag of the entry at a position below size().
  LinkKey Key(std::size_t index) const { return keys_[index >> kChunkBits][index & kChunkMask]; }
  bool& Flag(std::size_t index) { return flags_[index >> kChunkBits][index & kChunkMask]; }
  const bool& Flag(std::size_t index) const {
    return flags_[index >> kChunkBits][index & kChunkMask];
  }

  // The entries ascending by key.
  std::vector<value_type> Sorted() const;
  // The entries as the ordered map holds them.
  operator std::map<LinkKey, bool>() const;

  // The same entries with the same flags, whatever the order they were added in.
  friend bool operator==(const VisitedSet& a, const VisitedSet& b) {
    return a.size() == b.size() && a.Sorted() == b.Sorted();
  }
  friend bool operator==(const VisitedSet& a, const std::map<LinkKey, bool>& b);

 private:
  static constexpr std::size_t kChunkBits = 12;
  static constexpr std::size_t kChunkMask = (std::size_t{1} << kChunkBits) - 1;

  // A slot of the hash table holds an entry while its stamp is the table's; the tag, bits of
  // the key's hash apart from those that place it, spares most reads of keys that differ.
  struct Slot {
    std::uint32_t index;
    std::uint16_t tag;
    std::uint16_t stamp;
  };

  static std::size_t Home(LinkKey key) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >>
                                    32);
  }
  static std::uint16_t Tag(LinkKey key) {
    return static_cast<std::uint16_t>((static_cast<std::uint64_t>(key) * 0xC2B2AE3D27D4EB4Full) >>
                                      48);
  }
  Ref At(std::size_t index) const {
    return Ref{Key(index), const_cast<bool&>(Flag(index))};
  }
  std::size_t Find(LinkKey key) const;
  void Append(LinkKey key) {
    if ((count_ >> kChunkBits) == keys_.size()) AddChunk();
    keys_[count_ >> kChunkBits][count_ & kChunkMask] = key;
    flags_[count_ >> kChunkBits][count_ & kChunkMask] = false;
    ++count_;
  }
  void AddChunk();
  // Doubles the table (it is at least twice the entries), moving every entry's slot.
  void Grow();

  std::vector<std::unique_ptr<LinkKey[]>> keys_;
  std::vector<std::unique_ptr<bool[]>> flags_;
  std::size_t count_ = 0;
  std::vector<Slot> slots_;
  std::uint16_t stamp_ = 1;
};
