// A surface whose new pixels cannot be had stays as it was, and a bitmap that cannot be made
// leaves nothing behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "platform/device_context.h"
#include "platform/drawing.h"
#include "platform/surface.h"
#include "tests/support/allocation_budget.h"

TEST(SurfaceOutOfMemory, AFailedResizeKeepsTheSizeAndThePixels) {
  Surface surface;
  surface.Resize(10, 4, 0x123456);
  ArmAllocationBudget(64);
  EXPECT_THROW(surface.Resize(200, 100, 0), std::bad_alloc);
  DisarmAllocationBudget();
  EXPECT_EQ(surface.width, 10);
  EXPECT_EQ(surface.height, 4);
  EXPECT_EQ(surface.pixels, std::vector<std::uint32_t>(40, 0x123456));
  // Drawing into it still stays inside its pixels.
  surface.Fill(RECT{0, 0, 10, 4}, 0xABCDEF);
  EXPECT_EQ(surface.pixels, std::vector<std::uint32_t>(40, 0xABCDEF));
}

TEST(SurfaceOutOfMemory, ABitmapThatCannotBeMadeIsNull) {
  ArmAllocationBudget(1024);
  // The leak check of the sanitizer build sees a bitmap object left behind.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 200, 100), nullptr);
  DisarmAllocationBudget();
  const HBITMAP made = CreateCompatibleBitmap(nullptr, 20, 10);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(DeleteObject(made));
}
