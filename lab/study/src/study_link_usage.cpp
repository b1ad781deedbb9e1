/*
 * Rebuilds the link usage of a stored study by running its queries again on the scene. The
 * database must first belong to the given graph and obstacle files; then each query's waypoint ids
 * become record indices and go through LinkUsage, whose result is checked against the stored one.
 * A null result comes with the reason in error.
 */
#include "lab/study/study_link_usage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "lab/study/file_checksum.h"
#include "lab/study/study_database.h"


std::unique_ptr<LinkUsage> StudyLinkUsage(const std::string& database, const LabScene& scene,
                                          const std::string& graphFile,
                                          const std::string& obstacleFile, std::string& error) {
  const std::optional<StudyInfo> info = ReadStudyInfo(database, error);
  if (!info || !StudyOfFiles(database, *info, graphFile, obstacleFile, error)) return nullptr;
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
        // A different count of taken links means the usage would describe other routes than the
        // study's.
        if (routes.taken != q.taken) {
          mismatch = "query " + std::to_string(q.query) + " took " + std::to_string(q.taken) +
                     " links in the study and " + std::to_string(routes.taken) + " here";
          return false;
        }
        return true;
      },
      error);
  if (!read) return nullptr;
  // A callback that stops leaves its reason in mismatch, so a reading that succeeded can still
  // fail here.
  if (!mismatch.empty()) {
    error = database + " does not match the scene: " + mismatch;
    return nullptr;
  }
  return usage;
}
