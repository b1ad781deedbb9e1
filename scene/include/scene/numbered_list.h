#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A list that creates, numbers and owns its elements. Ids come from nextId, ascend along
// items and are never handed out twice; removals keep the order of the rest. Deleter is how
// an element is destroyed: a list whose elements come from elsewhere than `new` names it.
template <typename T, typename Deleter = std::default_delete<T>>
class NumberedList {
 public:
  using Owner = std::unique_ptr<T, Deleter>;

  // The id the next created element receives; never reset.
  std::int32_t nextId = 0;
  // The elements in creation order, owned.
  std::vector<Owner> items;

  NumberedList() = default;
  NumberedList(const NumberedList&) = delete;
  NumberedList& operator=(const NumberedList&) = delete;
  // Destroys every element, first to last.
  ~NumberedList() { Clear(); }

  // Makes an element with the next id and appends it.
  virtual T* Create() { return Adopt(Owner(new T())); }

  // Destroys every element, first to last, and empties items; nextId keeps its value.
  void Clear() {
    for (auto& element : items) element.reset();
    items.clear();
  }

 protected:
  // Gives a newly made element the next id and appends it.
  T* Adopt(Owner element) {
    element->id = nextId;
    // Wraps instead of overflowing after 2^31 elements.
    nextId = static_cast<std::int32_t>(static_cast<std::uint32_t>(nextId) + 1u);
    items.push_back(std::move(element));
    return items.back().get();
  }
};
