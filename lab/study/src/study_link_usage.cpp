#include "lab/study/study_link_usage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "lab/study/file_checksum.h"
#include "lab/study/study_database.h"

namespace {

// Whether the study was made from these files, by their checksums; if not, error says how not.
bool SameFiles(const std::string& database, const StudyInfo& info, const std::string& graphFile,
               const std::string& obstacleFile, std::string& error) {
  for (const auto& [path, sha, a, file] :
       {std::tuple{graphFile, info.graphSha256, "a ", "graph file"},
        std::tuple{obstacleFile, info.obstacleSha256, "an ", "obstacle file"}}) {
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

}  // namespace

std::unique_ptr<LinkUsage> StudyLinkUsage(const std::string& database, const LabScene& scene,
                                          const std::string& graphFile,
                                          const std::string& obstacleFile, std::string& error) {
  const std::optional<StudyInfo> info = ReadStudyInfo(database, error);
  if (!info || !SameFiles(database, *info, graphFile, obstacleFile, error)) return nullptr;
  std::map<std::int32_t, std::size_t> records;  // the last record of each file id
  for (std::size_t i = 0; i < scene.Size(); ++i) records[scene.FileId(i)] = i;
  auto usage = std::make_unique<LinkUsage>(scene);
  std::string mismatch;
  const bool read = ReadStudyQueries(
      database,
      [&](const StudyQuery& q) {
        const auto start = records.find(q.start), goal = records.find(q.goal);
        if (start == records.end() || goal == records.end()) {
          mismatch = "query " + std::to_string(q.query) + " names a waypoint the scene lacks";
          return false;
        }
        const EditorRoutes routes = usage->Add(start->second, goal->second);
        if (routes.taken != q.taken) {
          mismatch = "query " + std::to_string(q.query) + " took " + std::to_string(q.taken) +
                     " links in the study and " + std::to_string(routes.taken) + " here";
          return false;
        }
        return true;
      },
      error);
  if (!read) return nullptr;
  if (!mismatch.empty()) {
    error = database + " does not match the scene: " + mismatch;
    return nullptr;
  }
  return usage;
}
