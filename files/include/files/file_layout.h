#pragma once
// The layout of both scene files, in one place: flat sequences of 32-bit little-endian values
// with no header. Every reader and writer of the files takes its sizes and offsets from here.

#include <cstdint>
#include <vector>

#include "scene/bit_cast.h"

// Every value in either file: an int32 in two's complement, or a float32 as its raw bits.
inline constexpr std::int64_t kValueSize = 4;

// Both files start with the number of records; 0 or below means none.
inline constexpr std::int64_t kCountSize = kValueSize;

// A waypoint record of the graph file, offsets from its start; its links follow it.
struct WaypointRecordLayout {
  static constexpr std::int64_t kFileId = 0;
  static constexpr std::int64_t kX = 4;
  static constexpr std::int64_t kY = 8;
  static constexpr std::int64_t kZ = 12;
  static constexpr std::int64_t kLinkCount = 16;
  // Without its links.
  static constexpr std::int64_t kSize = 20;
};

// A link record, offsets from its start.
struct LinkRecordLayout {
  static constexpr std::int64_t kTarget = 0;
  static constexpr std::int64_t kCost = 4;
  static constexpr std::int64_t kSize = 8;
};

// An obstacle record of the obstacle file, offsets from its start.
struct ObstacleRecordLayout {
  static constexpr std::int64_t kX1 = 0;
  static constexpr std::int64_t kY1 = 4;
  static constexpr std::int64_t kX2 = 8;
  static constexpr std::int64_t kY2 = 12;
  static constexpr std::int64_t kSize = 16;
};

// The bytes a waypoint record with links links takes, links included.
constexpr std::int64_t WaypointRecordSize(std::int64_t links) {
  return WaypointRecordLayout::kSize + LinkRecordLayout::kSize * links;
}

inline void StoreInt32(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  at[0] = static_cast<std::uint8_t>(bits);
  at[1] = static_cast<std::uint8_t>(bits >> 8);
  at[2] = static_cast<std::uint8_t>(bits >> 16);
  at[3] = static_cast<std::uint8_t>(bits >> 24);
}

// The float's raw bits, so every value (NaN payloads included) comes back as it was.
inline void StoreFloat(std::uint8_t* at, float value) {
  StoreInt32(at, BitCast<std::int32_t>(value));
}

inline void AppendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  std::uint8_t at[kValueSize];
  StoreInt32(at, value);
  bytes.insert(bytes.end(), at, at + kValueSize);
}

inline void AppendFloat(std::vector<std::uint8_t>& bytes, float value) {
  AppendInt32(bytes, BitCast<std::int32_t>(value));
}

inline std::int32_t LoadInt32(const std::uint8_t* at) {
  const std::uint32_t bits =
      static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
      static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
  return static_cast<std::int32_t>(bits);
}

inline float LoadFloat(const std::uint8_t* at) { return BitCast<float>(LoadInt32(at)); }
