/*
 * Unpacks a surface into RGB bytes and has libpng write them to a file at path. If writing,
 * flushing or closing fails, the file is removed, so no partial image stays behind.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "platform/surface.h"

bool WritePng(const Surface& surface, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = "cannot write " + path + ": " + why;
    return false;
  };
  if (surface.width <= 0 || surface.height <= 0) return fail("the image is empty");

  std::vector<png_byte> rgb(static_cast<std::size_t>(surface.width) * surface.height * 3);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
    const std::uint32_t p = surface.pixels[i];
    rgb[3 * i] = static_cast<png_byte>(p >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(p >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(p);
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return fail(std::strerror(errno));
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width);
  image.height = static_cast<png_uint_32>(surface.height);
  image.format = PNG_FORMAT_RGB;
  const bool written =
      png_image_write_to_stdio(&image, file, 0, rgb.data(), surface.width * 3, nullptr) != 0;
  const std::string message = written ? std::string() : std::string(image.message);
  png_image_free(&image);
  bool ok = written;
  int cause = 0;
  // Output is buffered, so a full disk may show only here or at fclose. errno is saved at once,
  // before later calls can change it.
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    ok = false;
    cause = errno;
  }
  // The file is closed even after an earlier failure, but only the first failure's cause is kept.
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  if (ok) return true;
  std::remove(path.c_str());
  // libpng's own message takes precedence over the system's.
  if (!written) return fail(message);
  return fail(cause != 0 ? std::strerror(cause) : "write error");
}
