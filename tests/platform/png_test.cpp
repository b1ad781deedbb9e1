#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace {

TEST(EncodePng, GivesEightBitRgbThatReadsBack) {
  Surface surface;
  surface.Resize(3, 2, 0);
  surface.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, 0x123456};
  std::vector<unsigned char> bytes;
  std::string error;
  ASSERT_TRUE(EncodePng(surface, &bytes, &error)) << error;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0)
      << image.message;
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));  // 8-bit RGB, no alpha
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  const std::vector<png_byte> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255,
                                          0, 0, 0, 255, 255, 255, 0x12, 0x34, 0x56};
  EXPECT_EQ(rgb, expected);
}

TEST(EncodePng, ReadsBackAsTheSamePixelsAndRefusesAnEmptyImage) {
  Surface surface;
  surface.Resize(2, 3, 0);
  surface.pixels = {0x010203, 0xFFFFFF, 0x000000, 0x808080, 0xFF00FF, 0x00FF00};
  std::vector<unsigned char> bytes;
  std::string error;
  ASSERT_TRUE(EncodePng(surface, &bytes, &error)) << error;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0)
      << image.message;
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 3u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  EXPECT_EQ(rgb, (std::vector<png_byte>{1, 2, 3, 255, 255, 255, 0, 0, 0, 128, 128, 128, 255, 0,
                                        255, 0, 255, 0}));

  Surface empty;
  EXPECT_FALSE(EncodePng(empty, &bytes, &error));
  EXPECT_EQ(error, "the image is empty");
}

}  // namespace
