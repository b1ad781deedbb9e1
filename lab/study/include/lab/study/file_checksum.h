#pragma once
// The SHA-256 of a file's bytes, as 64 lower-case hex digits (nettle's).

#include <optional>
#include <string>

std::optional<std::string> FileSha256(const std::string& path);

struct StudyInfo;

// Whether the study at database was made from these files (graphFile and obstacleFile, empty for
// one not given), by their checksums; if not, error says how not.
bool StudyOfFiles(const std::string& database, const StudyInfo& info, const std::string& graphFile,
                  const std::string& obstacleFile, std::string& error);
