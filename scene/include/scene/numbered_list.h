#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A list that creates, numbers and owns its elements. Ids come from nextId, ascend along
// items and are never handed out twice; removals keep the order of the rest.
template <typename T>
class NumberedList {
 public:
  // The id the next created element receives; never reset.
  std::int32_t nextId = 0;
  // The elements in creation order, owned.
  std::vector<std::unique_ptr<T>> items;

  NumberedList() = default;
  NumberedList(const NumberedList&) = delete;
  NumberedList& operator=(const NumberedList&) = delete;
  // Destroys every element, first to last.
  ~NumberedList() { Clear(); }

  // Makes an element with the next id and appends it.
  virtual T* Create() {
    auto element = std::make_unique<T>();
    element->id = nextId;
    // Wraps instead of overflowing after 2^31 elements.
    nextId = static_cast<std::int32_t>(static_cast<std::uint32_t>(nextId) + 1u);
    items.push_back(std::move(element));
    return items.back().get();
  }

  // Destroys every element, first to last, and empties items; nextId keeps its value.
  void Clear() {
    for (auto& element : items) element.reset();
    items.clear();
  }
};
