#pragma once
// The 32-bit little-endian values both scene files are made of, independent of the host's order.

#include <bit>
#include <cstdint>
#include <vector>

inline void AppendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  bytes.push_back(static_cast<std::uint8_t>(bits));
  bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
  bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
  bytes.push_back(static_cast<std::uint8_t>(bits >> 24));
}

// The float's raw bits, so every value (NaN payloads included) comes back as it was.
inline void AppendFloat(std::vector<std::uint8_t>& bytes, float value) {
  AppendInt32(bytes, std::bit_cast<std::int32_t>(value));
}

inline std::int32_t LoadInt32(const std::uint8_t* at) {
  const std::uint32_t bits =
      static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
      static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
  return static_cast<std::int32_t>(bits);
}

inline float LoadFloat(const std::uint8_t* at) { return std::bit_cast<float>(LoadInt32(at)); }
