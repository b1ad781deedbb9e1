// The study's plots: a figure that cannot be saved is an error returned, and none is left.

#include "lab/study/study_plots.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lab/study/study_job.h"
#include "tests/lab/lab_test_scene.h"

namespace {

TEST(StudyPlots, AFigureThatCannotBeSavedIsAnErrorAndNoneIsLeft) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "quorvane-study-plots-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const TestSceneRecords scene = MakeSceneRecords(SceneKind::Dense, 12, 6, 5);
  StudyOptions options;
  options.database = (folder / "s.sqlite").string();
  std::string error;
  const std::optional<StudyResult> result =
      RunStudyJob(options, scene.waypoints, scene.obstacles, {}, error);
  ASSERT_TRUE(result) << error;
  // The folder is gone by the time the plots are saved.
  const std::string gone = (folder / "gone").string();
  std::vector<std::string> written;
  EXPECT_FALSE(WriteStudyPlots(options.database, result->summary, gone, written, error));
  EXPECT_EQ(error, "could not save " + gone + "/ratios.png: No such file or directory");
  EXPECT_TRUE(written.empty());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"s.sqlite"}));
  std::filesystem::remove_all(folder);
}

}  // namespace
