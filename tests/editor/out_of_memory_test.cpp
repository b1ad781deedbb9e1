// The editor ends with a message and status 1 when it runs out of memory, leaving the files it
// saved before as they were. This program replaces the global allocation functions
// (tests/support/allocation_budget.cpp).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "editor/editor.h"
#include "editor/main_window.h"
#include "platform/entry_point.h"
#include "platform/headless_backend.h"
#include "tests/support/allocation_budget.h"
#include "tests/support/file_bytes.h"

namespace {

TEST(EditorOutOfMemory, EndsWithStatus1AndKeepsTheSavedFiles) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-oom-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;

  SceneObjects scene;
  Editor editor{scene, SceneFolder(folder.string()), {}};
  HeadlessScript script;
  script.Click(MouseButton::left, 10, 10).Click(MouseButton::left, 90, 40).Press('W');
  script.Run([] { ArmAllocationBudget(64 * 1024); });
  for (int i = 0; i < 200; ++i) script.Click(MouseButton::left, 5 + i, 100 + (i * 7) % 300);
  HeadlessBackend backend(std::move(script));
  backend.Start();
  testing::internal::CaptureStderr();
  const int status = RunEditor(ProgramInstance(), SW_SHOWDEFAULT, editor);
  const std::string err = testing::internal::GetCapturedStderr();
  DisarmAllocationBudget();
  backend.Stop();

  EXPECT_TRUE(AllocationBudgetRefused());
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("quorvane: out of memory: the editor ends without saving\n"),
            std::string::npos)
      << err;
  // The save before is intact: two waypoints linked both ways.
  EXPECT_EQ(ReadBytes((folder / "path.dat").string()).size(), 4u + 2 * (20 + 8));
  std::filesystem::remove_all(folder);
}

}  // namespace
