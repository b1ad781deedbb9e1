#pragma once
// The raw bits of a value as another type of the same size, as std::bit_cast gives them; the
// web build's standard library has no std::bit_cast, and the compiler's builtin serves both.

#include <type_traits>

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "BitCast needs trivially copyable types");
  return __builtin_bit_cast(To, from);
}
