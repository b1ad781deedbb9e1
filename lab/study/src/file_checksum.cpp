/*
 * Hashes files with SHA-256 and checks that a study database was made from the files given now.
 * StudyOfFiles compares the text FileSha256 returns with the checksum recorded in the study's
 * StudyInfo, and stops at the first difference with a message for the caller. Contents decide, so
 * a renamed or moved file still matches.
 */
#include "lab/study/file_checksum.h"

#include <nettle/sha2.h>

#include <cstdio>
#include <tuple>
#include <vector>

#include "lab/study/study_database.h"

std::optional<std::string> FileSha256(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return std::nullopt;
  sha256_ctx context;
  sha256_init(&context);
  std::vector<std::uint8_t> buffer(1 << 16);
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    sha256_update(&context, n, buffer.data());
  // fread returns 0 both at the end and on a read error, so the error flag has to be asked, and
  // before fclose ends the stream; otherwise part of a file would get a checksum.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return std::nullopt;
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : digest) {
    // High half first: the byte 0x3f gives "3f".
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  return text;
}

bool StudyOfFiles(const std::string& database, const StudyInfo& info, const std::string& graphFile,
                  const std::string& obstacleFile, std::string& error) {
  for (const auto& [path, sha, a, file] :
       {std::tuple{graphFile, info.graphSha256, "a ", "graph file"},
        std::tuple{obstacleFile, info.obstacleSha256, "an ", "obstacle file"}}) {
    // Stays empty when no file is given, which matches only an empty recorded checksum: absent on
    // both sides passes.
    std::string mine;
    if (!path.empty()) {
      const auto digest = FileSha256(path);
      if (!digest) {
        error = "could not read " + path;
        return false;
      }
      mine = *digest;
    }
    if (mine != sha) {
      const std::string one = std::string(a) + file;
      error = database + (sha.empty()    ? " was made without " + one + ", and " + path + " is given"
                          : mine.empty() ? " was made with " + one + ", and none is given"
                                         : " was made from another " + std::string(file) +
                                               " than " + path + " (their SHA-256 differ)");
      return false;
    }
  }
  return true;
}
