#include "lab/study/file_checksum.h"

#include <nettle/sha2.h>

#include <cstdio>
#include <vector>

std::optional<std::string> FileSha256(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return std::nullopt;
  sha256_ctx context;
  sha256_init(&context);
  std::vector<std::uint8_t> buffer(1 << 16);
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    sha256_update(&context, n, buffer.data());
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return std::nullopt;
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : digest) {
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  return text;
}
