#pragma once

#include <gtest/gtest.h>

#include "platform/surface.h"

// The same size and every pixel the same; otherwise the first differing pixel, for a readable
// failure.
inline ::testing::AssertionResult SamePixels(const Surface& actual, const Surface& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return ::testing::AssertionFailure()
           << "size " << actual.width << "x" << actual.height << " instead of " << expected.width
           << "x" << expected.height;
  }
  for (LONG y = 0; y < actual.height; ++y) {
    for (LONG x = 0; x < actual.width; ++x) {
      if (actual.At(x, y) != expected.At(x, y)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << std::hex << actual.At(x, y)
               << " instead of " << expected.At(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}
