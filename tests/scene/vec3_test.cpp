/*
 * Checks two numeric helpers by exact values: Distance, which rounds differences and squares to
 * float but takes the root in double, and TruncateToInt32, which drops the fraction and has a
 * defined result for NaN and for values outside the int32 range.
 */
#include "scene/vec3.h"

#include <gtest/gtest.h>

#include <limits>

#include "scene/truncate.h"

namespace {

TEST(Distance, WholeNumbers) {
  EXPECT_EQ(Distance({0, 0, 0}, {3, 0, 4}), 5.0);
  EXPECT_EQ(Distance({60, 0, 80}, {0, 0, 0}), 100.0);
  EXPECT_EQ(Distance({1, 2, 3}, {1, 2, 3}), 0.0);
  EXPECT_EQ(Distance({0, 0, 0}, {1, 0, 2}), std::sqrt(5.0));
}

TEST(Distance, RoundsEachDifferenceAndSquareToFloat) {
  // 1e8 - 1 rounds to the float 1e8; its square rounds to the float 10000000272564224.
  EXPECT_DOUBLE_EQ(Distance({1e8f, 0, 0}, {1, 0, 0}), std::sqrt(10000000272564224.0));
  // The true distance is 99999999, so a sum done wholly in double would miss this by more than 2.
  EXPECT_NEAR(Distance({1e8f, 0, 0}, {1, 0, 0}), 100000001.3628211, 1e-6);
  // The height takes part as well.
  EXPECT_EQ(Distance({0, 3, 0}, {0, 0, 4}), 5.0);
}

TEST(TruncateToInt32, TowardZeroWithDefinedLimits) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    double value;
    std::int32_t expected;
  };
  // The lowest int32 is written as -2147483647 - 1 because the literal 2147483648 does not fit in
  // an int.
  const Case cases[] = {
      {10.9, 10},
      {-0.5, 0},
      {-2.7, -2},
      {12.9, 12},
      {0.0, 0},
      {-0.0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {inf, 2147483647},
      {-inf, -2147483647 - 1},
      {3e9, 2147483647},
      {-3e9, -2147483647 - 1},
      {2147483520.0, 2147483520},  // the largest float below 2^31
      {2147483648.0, 2147483647},
      {-2147483648.0, -2147483647 - 1},
      {-2147483648.9, -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

}  // namespace
