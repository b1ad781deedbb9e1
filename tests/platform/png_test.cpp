#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace {

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("drawing-test-" + std::to_string(::getpid()) + "-" + name);
}

TEST(WritePng, WritesEightBitRgbThatReadsBack) {
  Surface surface;
  surface.Resize(3, 2, 0);
  surface.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, 0x123456};
  const std::filesystem::path path = TempPath("image.png");
  std::string error;
  ASSERT_TRUE(WritePng(surface, path.string(), &error)) << error;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));  // 8-bit RGB, no alpha
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  const std::vector<png_byte> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255,
                                          0, 0, 0, 255, 255, 255, 0x12, 0x34, 0x56};
  EXPECT_EQ(rgb, expected);
  std::filesystem::remove(path);
}

TEST(EncodePng, GivesInMemoryTheBytesWritePngWrites) {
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

  const std::filesystem::path path = TempPath("same.png");
  ASSERT_TRUE(WritePng(surface, path.string(), &error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written, bytes);
  std::filesystem::remove(path);

  Surface empty;
  EXPECT_FALSE(EncodePng(empty, &bytes, &error));
  EXPECT_EQ(error, "the image is empty");
}

TEST(WritePng, FailsWithAMessage) {
  Surface surface;
  surface.Resize(2, 2, 0xFFFFFF);
  std::string error;
  const std::string missing = (TempPath("no-such-folder") / "image.png").string();
  EXPECT_FALSE(WritePng(surface, missing, &error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(missing));

  Surface empty;
  error.clear();
  EXPECT_FALSE(WritePng(empty, TempPath("empty.png").string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(TempPath("empty.png")));
}

}  // namespace
