#include "tools/png_output.h"

#include <vector>

#include "files/file_io.h"
#include "platform/png_writer.h"

bool SavePng(const Surface& pixels, const std::string& path, std::string* error) {
  std::vector<unsigned char> bytes;
  std::string why;
  if (!EncodePng(pixels, &bytes, &why)) {
    *error = "could not save " + path + ": " + why;
    return false;
  }
  const FileResult saved = ReplaceFile(path, bytes);
  if (saved.Succeeded()) return true;
  *error = saved.message;
  return false;
}
