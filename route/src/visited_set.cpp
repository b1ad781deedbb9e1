/*
 * Keeps a map from link keys to flags as entries numbered from 0 to count_ - 1, with a hash table
 * of slots that leads from a key to its entry's number. Keys and flags lie in parallel chunks,
 * while a slot holds just the number, a tag and a stamp. A slot counts as filled only while its
 * stamp equals stamp_.
 */
#include "route/visited_set.h"

#include <algorithm>
#include <stdexcept>

VisitedSet::VisitedSet(const VisitedSet& other) { *this = other; }

VisitedSet& VisitedSet::operator=(const VisitedSet& other) {
  if (this == &other) return *this;
  clear();
  for (std::size_t i = 0; i < other.count_; ++i) operator[](other.Key(i)) = other.Flag(i);
  return *this;
}

void VisitedSet::clear() {
  count_ = 0;
  // Raising the stamp makes the filled slots stale at once, without touching the table.
  if (++stamp_ == 0) {
    // Once in 2^16 emptyings the stamps start again, every slot marked empty.
    for (Slot& slot : slots_) slot.stamp = 0;
    stamp_ = 1;
  }
}

// Gives count_, which is no entry's number, for an absent key. Probing wraps at the end, with 64
// slots from 63 to 0, and stops only at a match or an empty slot, so the table must never be full.
std::size_t VisitedSet::Find(LinkKey key) const {
  if (slots_.empty()) return count_;
  const std::size_t mask = slots_.size() - 1;
  const std::uint16_t tag = Tag(key);
  for (std::size_t s = Home(key) & mask;; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.stamp != stamp_) return count_;
    if (slot.tag == tag && Key(slot.index) == key) return slot.index;
  }
}

bool VisitedSet::at(LinkKey key) const {
  const std::size_t index = Find(key);
  if (index == count_) throw std::out_of_range("VisitedSet::at: no entry for the key");
  return Flag(index);
}

void VisitedSet::AddChunk() {
  // Both are had before either is kept, so that a failure leaves the set as it was.
  auto keys = std::make_unique<LinkKey[]>(std::size_t{1} << kChunkBits);
  auto flags = std::make_unique<bool[]>(std::size_t{1} << kChunkBits);
  // With room reserved in both, neither push_back can throw and leave the two unequal in length.
  keys_.reserve(keys_.size() + 1);
  flags_.reserve(flags_.size() + 1);
  keys_.push_back(std::move(keys));
  flags_.push_back(std::move(flags));
}

void VisitedSet::Grow() {
  const std::size_t size = std::max<std::size_t>(64, 2 * slots_.size());
  // Allocated before the swap, so a failure here changes nothing; stamp 0 marks the slots empty
  // once stamp_ is 1.
  std::vector<Slot> grown(size, Slot{0, 0, 0});
  slots_.swap(grown);
  stamp_ = 1;
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < count_; ++i) {
    const LinkKey key = Key(i);
    std::size_t s = Home(key) & mask;
    while (slots_[s].stamp == stamp_) s = (s + 1) & mask;
    slots_[s] = Slot{static_cast<std::uint32_t>(i), Tag(key), stamp_};
  }
}

std::vector<VisitedSet::value_type> VisitedSet::Sorted() const {
  std::vector<value_type> entries;
  entries.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i) entries.emplace_back(Key(i), Flag(i));
  std::sort(entries.begin(), entries.end(),
            [](const value_type& a, const value_type& b) { return a.first < b.first; });
  return entries;
}

VisitedSet::operator std::map<LinkKey, bool>() const {
  std::map<LinkKey, bool> map;
  for (std::size_t i = 0; i < count_; ++i) map.emplace(Key(i), Flag(i));
  return map;
}

bool operator==(const VisitedSet& a, const std::map<LinkKey, bool>& b) {
  if (a.size() != b.size()) return false;
  // The map iterates by ascending key, so the entries need that order too.
  const std::vector<VisitedSet::value_type> sorted = a.Sorted();
  return std::equal(sorted.begin(), sorted.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.first == y.first && x.second == y.second; });
}
