/*
 * Checks how a save replaces a file on disk, through ReplaceFile and ReplaceFileWithCopy directly
 * and through the obstacle and graph writers. A save puts the new bytes in a temporary file in the
 * target's folder and renames it over the target; if no temporary file can be made there, it tries
 * to write in place. After each failure the tests look for two things: the old bytes are still
 * there, and no extra name is left in the folder. Full and read-only disks are real mounts, so
 * those tests fail without root.
 */
#include <gtest/gtest.h>

#include <functional>

#include "files/file_io.h"
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tests/files/file_test_support.h"

namespace {

namespace fs = std::filesystem;

// A complete file with one obstacle, 20 bytes. It is longer than kNew, so a save in place that did
// not shorten the file would leave a visible tail.
const std::vector<std::uint8_t> kOld =
    Hex("01 00 00 00 0A 00 00 00 14 00 00 00 1E 00 00 00 28 00 00 00");
// The file of an empty set, so writing an empty ObstacleSet and calling ReplaceFile with kNew must
// give the same result.
const std::vector<std::uint8_t> kNew = Hex("00 00 00 00");

// A graph whose file takes about 20 KB.
void FillGraph(WaypointGraph& graph) {
  // Without links each waypoint takes 20 bytes, so the file has 4 + 20 * 1000 = 20004 bytes, five
  // pages of 4 KiB. The small disks below depend on that size.
  for (int i = 0; i < 1000; ++i) graph.Create()->position = {static_cast<float>(i), 0, 0};
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  TestFolder folder;
  const std::string file = folder / "obs.dat";
};

TEST_F(ReplaceFileTest, ReplacesTheFileAndLeavesNothingElse) {
  WriteBytes(file, kOld);
  ObstacleSet empty;
  const FileResult result = WriteObstacleFile(empty, file);
  EXPECT_EQ(result.status, FileStatus::Ok);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(ReadBytes(file), kNew);
  // A temporary file left behind would show up here as a second name.
  EXPECT_EQ(Names(folder.path), (std::set<std::string>{"obs.dat"}));
}

TEST_F(ReplaceFileTest, KeepsThePermissionBits) {
  // Replacing puts a new file under the old name, so the mode has to be carried over on purpose.
  // 02750 includes the set-group-ID bit, so more than the nine rwx bits must survive, and 0444
  // shows that a file nobody may write to keeps that mode.
  for (unsigned mode : {0600u, 0640u, 0604u, 0444u, 0755u, 02750u}) {
    WriteBytes(file, kOld);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_EQ(ReplaceFile(file, kNew).status, FileStatus::Ok) << std::oct << mode;
    EXPECT_EQ(PermissionBits(file), mode) << std::oct << mode;
    EXPECT_EQ(ReadBytes(file), kNew);
  }
}

TEST_F(ReplaceFileTest, ANewFileGetsTheUsualMode) {
  // The mask is fixed so that the result does not hang on the environment: 0666 without the bits
  // of 022 is 0644. It belongs to the whole process, so it is put back before the first ASSERT,
  // which could leave the test early.
  const mode_t mask = ::umask(022);
  const FileResult result = ReplaceFile(file, kNew);
  ::umask(mask);
  ASSERT_EQ(result.status, FileStatus::Ok);
  EXPECT_EQ(PermissionBits(file), 0644u);
  EXPECT_EQ(ReadBytes(file), kNew);
}

// A rename onto the link's own name would swap the link for a plain file and leave the real one
// old. So the path has to be followed to its end first, and the test checks that the links still
// hold the same text.
TEST_F(ReplaceFileTest, SavingThroughSymbolicLinksReplacesTheFileTheyLeadTo) {
  fs::create_directory(folder / "real");
  const std::string real = folder / "real/obs.dat";
  struct Case {
    // Made in this order. A symbolic link may name something that does not exist yet, so obs.dat
    // can point to middle before middle is there. Relative targets count from the folder that
    // holds the link.
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    const char* what;
  };
  const Case cases[] = {
      {{{"obs.dat", "real/obs.dat"}}, "a relative link"},
      {{{"obs.dat", real}}, "an absolute link"},
      {{{"obs.dat", "middle"}, {"middle", "real/obs.dat"}}, "a chain of two links"},
      {{{"obs.dat", "real/../real/obs.dat"}}, "a link through .."},
  };
  for (const Case& c : cases) {
    for (const auto& [link, target] : c.links) fs::create_symlink(target, folder / link);
    WriteBytes(real, kOld);
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const FileResult result = ReplaceFile(file, kNew);
    EXPECT_EQ(result.status, FileStatus::Ok) << c.what << ": " << result.message;
    EXPECT_EQ(ReadBytes(real), kNew) << c.what;
    EXPECT_EQ(PermissionBits(real), 0640u) << c.what;
    // Each link is removed after its check, so the next case can use the name obs.dat again and
    // the folder should then hold only real.
    for (const auto& [link, target] : c.links) {
      EXPECT_TRUE(fs::is_symlink(folder / link)) << c.what;
      EXPECT_EQ(fs::read_symlink(folder / link).string(), target) << c.what;
      fs::remove(folder / link);
    }
    // Both folders are searched for leftovers, since a temporary file could have been made beside
    // the link or beside the real file.
    EXPECT_EQ(Names(folder / "real"), (std::set<std::string>{"obs.dat"})) << c.what;
    EXPECT_TRUE(Names(folder.path) == (std::set<std::string>{"real"})) << c.what;
  }
}

// The link leads to a name not in use yet. The save must create that file in real and keep the
// link, just as opening the path for writing would.
TEST_F(ReplaceFileTest, ALinkToNothingYetMakesTheFileItNames) {
  fs::create_directory(folder / "real");
  fs::create_symlink("real/obs.dat", file);
  ASSERT_EQ(ReplaceFile(file, kNew).status, FileStatus::Ok);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadBytes(folder / "real/obs.dat"), kNew);
}

TEST_F(ReplaceFileTest, ALoopOfLinksIsRefused) {
  // The two links point at each other, so following them never reaches a file. The save must give
  // up with the system's error and leave both links in place.
  fs::create_symlink("other", file);
  fs::create_symlink("obs.dat", folder / "other");
  const FileResult result = ReplaceFile(file, kNew);
  EXPECT_EQ(result.status, FileStatus::FailedIo);
  EXPECT_EQ(result.message, "could not save " + file + ": Too many levels of symbolic links");
  EXPECT_EQ(Names(folder.path), (std::set<std::string>{"obs.dat", "other"}));
}

TEST_F(ReplaceFileTest, AFailedRenameRemovesTheTemporaryFile) {
  // A plain file cannot be renamed over a folder, so the save gets as far as the rename and fails
  // there, with the temporary file already made. The file inside proves that the folder was not
  // emptied either.
  fs::create_directory(file);
  WriteBytes(folder / "obs.dat/inside", kOld);
  const FileResult result = ReplaceFile(file, kNew);
  EXPECT_EQ(result.status, FileStatus::FailedIo);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.message, "could not save " + file + ": Is a directory");
  EXPECT_EQ(Names(folder.path), (std::set<std::string>{"obs.dat"}));
  EXPECT_EQ(ReadBytes(folder / "obs.dat/inside"), kOld);
}

// The status is FailedIo, not Missing: for a save it is the folder that is absent, and the save
// must not create it.
TEST_F(ReplaceFileTest, AMissingFolderIsReported) {
  const std::string path = folder / "nowhere/path.dat";
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  const FileResult result = WriteGraphFile(graph, path);
  EXPECT_EQ(result.status, FileStatus::FailedIo);
  EXPECT_EQ(result.message, "could not save " + path + ": No such file or directory");
  EXPECT_TRUE(Names(folder.path).empty());
}

// The bytes of a scratch file become the output; a scratch file that cannot be read fails the
// save and leaves the old output.
TEST_F(ReplaceFileTest, ACopyOfAScratchFileReplacesTheFile) {
  WriteBytes(file, kOld);
  const std::string scratch = folder / "scratch";
  std::vector<std::uint8_t> big(200000);
  // Gives 0, 7, 14 and so on, cut to a byte, so 252 is followed by 3. Neighbouring bytes differ,
  // and a copy that stops early or slips by a few bytes does not compare equal.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  WriteBytes(scratch, big);
  ASSERT_EQ(ReplaceFileWithCopy(file, scratch).status, FileStatus::Ok);
  EXPECT_EQ(ReadBytes(file), big);

  WriteBytes(file, kOld);
  const FileResult missing = ReplaceFileWithCopy(file, folder / "no-such-scratch");
  EXPECT_FALSE(missing.Succeeded());
  // Looking for the prefix at position 0 only is a test for how the message begins; the system's
  // reason after it is left open.
  EXPECT_EQ(missing.message.rfind("could not save " + file + ": ", 0), 0u) << missing.message;
  EXPECT_EQ(ReadBytes(file), kOld);
  EXPECT_EQ(Names(folder.path), (std::set<std::string>{"obs.dat", "scratch"}));
}

TEST_F(ReplaceFileTest, AFullDiskLeavesTheOldFile) {
  ASSERT_TRUE(RunningAsRoot()) << "mounting a small tmpfs needs root";
  const std::string disk = folder / "disk";
  fs::create_directory(disk);
  // A folder cannot be removed while something is mounted in it. As a local, the guard is
  // destroyed before the fixture's folder is.
  MountGuard mount;
  if (const std::string error = mount.MountTmpfs(disk, "size=32k,mode=0755"); !error.empty()) {
    FAIL() << "cannot mount a tmpfs here: " << error;
  }
  const std::string path = disk + "/path.dat";
  WriteBytes(path, kOld);
  {
    // Fill the disk to the last byte.
    const std::vector<std::uint8_t> block(4096, 0xEE);
    std::FILE* filler = std::fopen((disk + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    // Without a buffer each fwrite goes straight to the disk, so a short count means the disk is
    // full. With one, bytes could be accepted here and fail only later.
    std::setvbuf(filler, nullptr, _IONBF, 0);
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    std::fclose(filler);
  }
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  FillGraph(graph);

  const FileResult result = WriteGraphFile(graph, path);
  // A temporary file can still be made, but its contents do not fit. That is a failure, not a
  // reason to write in place, which would put the old file at risk on a full disk.
  EXPECT_EQ(result.status, FileStatus::FailedIo);
  EXPECT_EQ(result.message, "could not save " + path + ": No space left on device");
  EXPECT_EQ(ReadBytes(path), kOld);
  EXPECT_EQ(Names(disk), (std::set<std::string>{"filler", "path.dat"}));

  // With room again the same save goes through.
  fs::remove(disk + "/filler");
  // The old file and the temporary one exist side by side until the rename. With 4 KiB pages that
  // is one page plus five, which fits in the eight of a 32k disk once the filler is gone.
  const FileResult retry = WriteGraphFile(graph, path);
  ASSERT_EQ(retry.status, FileStatus::Ok) << retry.message;
  EXPECT_EQ(ReadBytes(path), GraphFileBytes(graph));
}

TEST_F(ReplaceFileTest, AReadOnlyFolderLeavesTheOldFile) {
  ASSERT_TRUE(RunningAsRoot()) << "a read-only bind mount needs root";
  const std::string source = folder / "source";
  const std::string view = folder / "view";
  fs::create_directory(source);
  fs::create_directory(view);
  WriteBytes(source + "/obs.dat", kOld);
  // Root is not held back by permission bits, so the folder is shown a second time through a
  // read-only mount. The save goes to view, where neither a temporary file nor a write in place
  // can work; the checks read the same folder through source.
  MountGuard mount;
  if (const std::string error = mount.BindReadOnly(source, view); !error.empty()) {
    FAIL() << "cannot make a read-only bind mount here: " << error;
  }
  ObstacleSet empty;
  const FileResult result = WriteObstacleFile(empty, view + "/obs.dat");
  EXPECT_EQ(result.status, FileStatus::FailedIo);
  EXPECT_EQ(result.message, "could not save " + view + "/obs.dat: Read-only file system");
  EXPECT_EQ(ReadBytes(source + "/obs.dat"), kOld);
  EXPECT_EQ(Names(source), (std::set<std::string>{"obs.dat"}));
}

TEST_F(ReplaceFileTest, WithNoRoomForATemporaryFileTheFileIsWrittenInPlace) {
  ASSERT_TRUE(RunningAsRoot()) << "mounting a small tmpfs needs root";
  const std::string disk = folder / "disk";
  fs::create_directory(disk);
  MountGuard mount;
  // Two inodes: the folder and the file; no third file can be made.
  if (const std::string error = mount.MountTmpfs(disk, "size=64k,nr_inodes=2"); !error.empty()) {
    FAIL() << "cannot mount a tmpfs here: " << error;
  }
  const std::string path = disk + "/obs.dat";
  WriteBytes(path, kOld);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);

  ObstacleSet empty;
  const FileResult result = WriteObstacleFile(empty, path);
  // The error is the same as on a full disk, but it comes when the temporary file is made and not
  // when it is filled, and that sends the save down the in-place path. The result counts as a
  // success, with a message that the replace was not atomic.
  EXPECT_EQ(result.status, FileStatus::WrittenInPlace);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(result.message, path +
                                " was written in place, without atomic replace: no temporary "
                                "file could be made in its folder (No space left on device)");
  EXPECT_EQ(ReadBytes(path), kNew);  // the longer old contents are cut off
  // Writing in place keeps the same file, so its mode stays as it was.
  EXPECT_EQ(PermissionBits(path), 0604u);
  EXPECT_EQ(Names(disk), (std::set<std::string>{"obs.dat"}));
}

TEST_F(ReplaceFileTest, InPlaceOnAFullDiskLeavesTheOldFile) {
  ASSERT_TRUE(RunningAsRoot()) << "mounting a small tmpfs needs root";
  const std::string disk = folder / "disk";
  fs::create_directory(disk);
  MountGuard mount;
  // Two pages and three inodes: the folder, the file and a filler that takes the other page.
  if (const std::string error = mount.MountTmpfs(disk, "size=8k,nr_inodes=3"); !error.empty()) {
    FAIL() << "cannot mount a tmpfs here: " << error;
  }
  const std::string path = disk + "/path.dat";
  WriteBytes(path, kOld);
  WriteBytes(disk + "/filler", std::vector<std::uint8_t>(4096, 0xEE));
  ASSERT_EQ(ReadBytes(disk + "/filler").size(), 4096u);

  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  FillGraph(graph);
  // No inode is free for a temporary file, so the save turns to writing in place, where 20004
  // bytes cannot fit in the single page the file has. It must fail with the 20 old bytes whole,
  // not half overwritten.
  const FileResult result = WriteGraphFile(graph, path);
  EXPECT_EQ(result.status, FileStatus::FailedIo);
  EXPECT_EQ(result.message, "could not save " + path + ": No space left on device");
  EXPECT_EQ(ReadBytes(path), kOld);
  EXPECT_EQ(Names(disk), (std::set<std::string>{"filler", "path.dat"}));
}

TEST_F(ReplaceFileTest, AFolderOthersCannotWriteToGetsTheFileWrittenInPlace) {
  // The folder stays writable only for its owner (root, or this user while the child runs with
  // the folder made read-only).
  const std::string shared = folder / "shared";
  fs::create_directory(shared);
  // The other user has to pass through the outer folder to reach shared at all.
  ASSERT_EQ(::chmod(folder.path.c_str(), 0755), 0);
  const std::string writable = shared + "/obs.dat";
  const std::string locked = shared + "/path.dat";
  WriteBytes(writable, kOld);
  WriteBytes(locked, kOld);
  ASSERT_EQ(::chmod(writable.c_str(), 0666), 0);
  // The file must be closed to whoever runs the child. For root's case that is a different user,
  // shut out by 0644; otherwise it is the owner, who needs 0444.
  ASSERT_EQ(::chmod(locked.c_str(), RunningAsRoot() ? 0644 : 0444), 0);
  // Taken away only after both files are in place, because making them needs a writable folder.
  // The last line gives the permission back so that the folder can be emptied.
  ASSERT_EQ(::chmod(shared.c_str(), RunningAsRoot() ? 0755 : 0555), 0);

  ObstacleSet empty;
  const FileResult inPlace = SaveAsAnotherUser([&] { return WriteObstacleFile(empty, writable); });
  EXPECT_EQ(inPlace.status, FileStatus::WrittenInPlace) << inPlace.message;
  EXPECT_EQ(inPlace.message, writable +
                                 " was written in place, without atomic replace: no "
                                 "temporary file could be made in its folder (Permission denied)");
  EXPECT_EQ(ReadBytes(writable), kNew);
  EXPECT_EQ(PermissionBits(writable), 0666u);

  // Here both ways are shut: no temporary file in the folder and no write to the file itself, so
  // the save fails and the old bytes stay.
  const FileResult refused = SaveAsAnotherUser([&] { return WriteObstacleFile(empty, locked); });
  EXPECT_EQ(refused.status, FileStatus::FailedIo);
  EXPECT_EQ(refused.message, "could not save " + locked + ": Permission denied");
  EXPECT_EQ(ReadBytes(locked), kOld);

  // Writing in place needs a file that is already there. A new name would have to be created in
  // the folder, which is just what is not allowed.
  const FileResult fresh =
      SaveAsAnotherUser([&] { return WriteObstacleFile(empty, shared + "/new.dat"); });
  EXPECT_EQ(fresh.status, FileStatus::FailedIo);
  EXPECT_EQ(fresh.message, "could not save " + shared + "/new.dat: Permission denied");
  EXPECT_EQ(Names(shared), (std::set<std::string>{"obs.dat", "path.dat"}));
  ::chmod(shared.c_str(), 0755);
}

}  // namespace
