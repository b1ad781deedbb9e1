/*
 * Encodes small surfaces to PNG in memory, decodes the bytes again with libpng and compares size,
 * format and pixels with what went in. Decoding with a separate library means the encoder is not
 * checked against itself. An image without pixels must be refused with a message.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace {

// The PNG bytes decoded: width, height, whether they are 8-bit RGB without alpha, and the pixels
// as RGB triples.
struct Decoded {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool rgb = false;
  std::vector<png_byte> pixels;
};

Decoded Decode(const std::vector<unsigned char>& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Decoded d;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return d;
  d.width = image.width;
  d.height = image.height;
  // The format found in the header is noted before the next line overwrites it with the one wanted
  // for output; afterwards it would be RGB for any file.
  d.rgb = image.format == static_cast<png_uint_32>(PNG_FORMAT_RGB);
  image.format = PNG_FORMAT_RGB;
  d.pixels.resize(PNG_IMAGE_SIZE(image));
  // A failed read leaves no pixels, so the comparison in the test fails.
  if (png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr) == 0) d.pixels.clear();
  return d;
}

TEST(EncodePng, GivesEightBitRgbThatReadsBackAsThePixels) {
  const struct {
    LONG width, height;
    std::vector<std::uint32_t> pixels;
    std::vector<png_byte> rgb;
  } cases[] = {
      {3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, 0x123456},
       {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0x12, 0x34, 0x56}},
      {2, 3, {0x010203, 0xFFFFFF, 0x000000, 0x808080, 0xFF00FF, 0x00FF00},
       {1, 2, 3, 255, 255, 255, 0, 0, 0, 128, 128, 128, 255, 0, 255, 0, 255, 0}},
  };
  for (const auto& c : cases) {
    Surface surface;
    surface.Resize(c.width, c.height, 0);
    // Row by row from the top, one 0xRRGGBB value a pixel: 0x123456 must come back as the bytes
    // 0x12, 0x34, 0x56.
    surface.pixels = c.pixels;
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(surface, &bytes, &error)) << error;
    const Decoded d = Decode(bytes);
    EXPECT_EQ(d.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(d.height, static_cast<png_uint_32>(c.height));
    EXPECT_TRUE(d.rgb);  // 8-bit RGB, no alpha
    EXPECT_EQ(d.pixels, c.rgb);
  }
}

TEST(EncodePng, RefusesAnEmptyImage) {
  Surface empty;
  std::vector<unsigned char> bytes;
  std::string error;
  EXPECT_FALSE(EncodePng(empty, &bytes, &error));
  EXPECT_EQ(error, "the image is empty");
}

}  // namespace
