#pragma once
// The crossing test of a sight segment against an obstacle, on coordinates already truncated
// to int32. Both forms give the same answer wherever both apply.

#include <cstdint>

// Whether the obstacle (a)-(b) blocks the sight from (w) to (o), both ends of both segments
// included. Differences are formed in 64 bits and products in 128, so nothing overflows for
// any int32 input.
inline bool CrossingBlocks(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
                           std::int64_t wx, std::int64_t wz, std::int64_t ox, std::int64_t oz) {
  using Wide = __int128;
  const Wide ex = bx - ax;
  const Wide ey = by - ay;
  const Wide rx = ox - wx;
  const Wide rz = oz - wz;
  const Wide qx = ax - wx;
  const Wide qz = ay - wz;

  const Wide d = ex * rz - ey * rx;
  if (d == 0) return false;

  const double inv = 1.0 / static_cast<double>(d);
  const Wide sNum = qz * rx - qx * rz;
  const Wide tNum = qz * ex - qx * ey;
  const float s = static_cast<float>(static_cast<double>(sNum) * inv);
  const float t = static_cast<float>(static_cast<double>(tNum) * inv);
  return s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

// Coordinates of magnitude at most kNearLimit: differences stay below 2^21 and products below
// 2^43, so 64-bit integers hold them exactly and convert to double exactly, and the answer is
// CrossingBlocks' answer.
inline constexpr std::int32_t kNearLimit = 1 << 20;

inline bool CrossingBlocksNear(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
                               std::int64_t wx, std::int64_t wz, std::int64_t ox, std::int64_t oz) {
  const std::int64_t ex = bx - ax;
  const std::int64_t ey = by - ay;
  const std::int64_t rx = ox - wx;
  const std::int64_t rz = oz - wz;
  const std::int64_t qx = ax - wx;
  const std::int64_t qz = ay - wz;

  const std::int64_t d = ex * rz - ey * rx;
  if (d == 0) return false;
  const std::int64_t sNum = qz * rx - qx * rz;
  const std::int64_t tNum = qz * ex - qx * ey;
  // A nonzero numerator keeps its sign through the rounded quotient (the quotient is far above
  // the smallest float), so a numerator of the wrong sign settles the answer exactly.
  if (d > 0 ? (sNum < 0 || tNum < 0) : (sNum > 0 || tNum > 0)) return false;

  const double inv = 1.0 / static_cast<double>(d);
  const float s = static_cast<float>(static_cast<double>(sNum) * inv);
  const float t = static_cast<float>(static_cast<double>(tNum) * inv);
  return s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}
