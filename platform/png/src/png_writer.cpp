/*
 * Unpacks a surface into RGB bytes and lets libpng's simplified interface compress them into
 * memory. If libpng fails, bytes is left empty; an empty surface is refused before bytes is
 * touched.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstring>

bool EncodePng(const Surface& surface, std::vector<unsigned char>* bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (surface.width <= 0 || surface.height <= 0) return fail("the image is empty");

  // Widening the width first keeps the product from overflowing LONG. The loop runs over pixels,
  // whose count must equal width times height; 0x00FF8000 becomes 255, 128, 0.
  std::vector<png_byte> rgb(static_cast<std::size_t>(surface.width) * surface.height * 3);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
    const std::uint32_t p = surface.pixels[i];
    rgb[3 * i] = static_cast<png_byte>(p >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(p >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(p);
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width);
  image.height = static_cast<png_uint_32>(surface.height);
  image.format = PNG_FORMAT_RGB;
  const png_int_32 stride = surface.width * 3;
  // The first call only measures; the second writes into a buffer of that size.
  png_alloc_size_t size = 0;
  bool written =
      png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), stride, nullptr) != 0;
  if (written) {
    bytes->resize(size);
    written = png_image_write_to_memory(&image, bytes->data(), &size, 0, rgb.data(), stride,
                                        nullptr) != 0;
    // The second call sets size to the count really written, so the buffer is fitted to it.
    bytes->resize(size);
  }
  const std::string message = written ? std::string() : std::string(image.message);
  png_image_free(&image);
  if (!written) {
    bytes->clear();
    return fail(message);
  }
  return true;
}
