// generate: random scenes made by the editor's own clicks, the same for the same seed.
#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tests/support/small_disk.h"
#include "tool_test_support.h"

namespace {

using Generate = ToolTest;

// Counts and seed are passed on as text, exactly as they would be typed. The folder has to exist
// already, because generate does not create it.
std::vector<std::string> GenerateArgs(const std::string& folder, const std::string& seed,
                                      const std::string& waypoints, const std::string& obstacles) {
  return {"generate", "--waypoints", waypoints, "--obstacles", obstacles,
          "--seed",   seed,          "--in",    folder};
}

TEST_F(Generate, OneSeedGivesTheSameBytes) {
  for (const char* name : {"a", "b", "c"}) MakeFolder(name);
  ASSERT_EQ(Run(GenerateArgs("a", "42", "30", "5")).status, 0);
  ASSERT_EQ(Run(GenerateArgs("b", "42", "30", "5")).status, 0);
  ASSERT_EQ(Run(GenerateArgs("c", "43", "30", "5")).status, 0);
  for (const char* file : {"path.dat", "obs.dat"}) {
    const auto a = ReadBytes(Path(std::string("a/") + file));
    // A missing file reads as empty, and two missing files would compare equal, so the first is
    // checked to hold something.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, ReadBytes(Path(std::string("b/") + file))) << file;
    EXPECT_NE(a, ReadBytes(Path(std::string("c/") + file))) << file;
  }
}

// Generates a scene, reads its records back, turns them into a replay script and compares the
// files the replay saves with the generated ones, byte for byte.
TEST_F(Generate, TheSceneIsTheOneTheEditorMakesFromTheSameClicks) {
  MakeFolder("made");
  MakeFolder("clicked");
  const ToolResult made = Run({"generate", "--waypoints", "12", "--obstacles", "3", "--seed", "7",
                               "--size", "300x200", "--in", "made", "--json"});
  ASSERT_EQ(made.status, 0) << made;
  EXPECT_EQ(made.err, "");  // no progress bar off a terminal
  const nlohmann::json j = ParseJson(made.out);
  EXPECT_EQ(j["graph"]["file"], "made/path.dat");
  EXPECT_EQ(j["graph"]["waypoints"], 12);
  EXPECT_EQ(j["obstacles"]["obstacles"], 3);

  std::vector<ObstacleRecord> obstacles;
  std::vector<WaypointRecord> waypoints;
  ASSERT_TRUE(ReadObstacleRecords(Path("made/obs.dat"), obstacles).Succeeded());
  ASSERT_TRUE(ReadGraphRecords(Path("made/path.dat"), waypoints).Succeeded());
  ASSERT_EQ(obstacles.size(), 3u);
  ASSERT_EQ(waypoints.size(), 12u);
  // Each record's own list is counted, so a link listed at both of its ends counts twice.
  std::size_t links = 0;
  for (const WaypointRecord& w : waypoints) links += w.links.size();
  EXPECT_EQ(j["graph"]["links"], links);

  // The same clicks, replayed through the whole editor.
  std::string script = "size 300 200\nkey O\n";
  for (const ObstacleRecord& o : obstacles) {
    // The far edge is excluded: 300 pixels across are numbered 0 to 299.
    for (std::int32_t v : {o.x1, o.x2}) EXPECT_TRUE(v >= 0 && v < 300) << v;
    for (std::int32_t v : {o.y1, o.y2}) EXPECT_TRUE(v >= 0 && v < 200) << v;
    script += "left " + std::to_string(o.x1) + " " + std::to_string(o.y1) + "\n";
    script += "left " + std::to_string(o.x2) + " " + std::to_string(o.y2) + "\n";
  }
  // The second O leaves obstacle mode, so from here one click places one waypoint, where an
  // obstacle took two.
  script += "key O\n";
  for (const WaypointRecord& w : waypoints) {
    // A click's y is kept in the position's z. The casts matter because to_string of a float
    // writes decimals, such as 12.000000.
    script += "left " + std::to_string(static_cast<int>(w.position.x)) + " " +
              std::to_string(static_cast<int>(w.position.z)) + "\n";
  }
  script += "key W\n";
  WriteText(Path("clicks.txt"), script);
  const ToolResult clicked = Run({"replay", "clicks.txt", "--in", "clicked"});
  ASSERT_EQ(clicked.status, 0) << clicked;
  EXPECT_EQ(ReadBytes(Path("made/path.dat")), ReadBytes(Path("clicked/path.dat")));
  EXPECT_EQ(ReadBytes(Path("made/obs.dat")), ReadBytes(Path("clicked/obs.dat")));
}

TEST_F(Generate, AnEmptySceneAndAMissingFolder) {
  const ToolResult empty = Run(GenerateArgs(".", "1", "0", "0"));
  ASSERT_EQ(empty.status, 0) << empty;
  // With "." as the folder the files are named bare, not as ./path.dat.
  EXPECT_EQ(empty.out,
            "wrote path.dat (0 waypoints, 0 links) and obs.dat (0 obstacles) from seed 1\n");
  // An empty scene still gives two files, each four zero bytes long.
  EXPECT_EQ(ReadBytes(Path("path.dat")), Hex("00000000"));
  EXPECT_EQ(ReadBytes(Path("obs.dat")), Hex("00000000"));

  const ToolResult missing = Run(GenerateArgs("nofolder", "1", "5", "5"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quorvane-cli: nofolder: no such folder\n");
  // The failed run did not create nofolder; these two files are from the first run.
  EXPECT_EQ(Names(), (std::vector<std::string>{"obs.dat", "path.dat"}));
}

// On a full disk generate writes neither file and says why.
TEST_F(Generate, OnAFullDiskLeavesBothOldFiles) {
  MakeFolder("disk");
  SmallDisk disk(Path("disk"), 16 * 1024);
  ASSERT_EQ(disk.Error(), "");
  const std::vector<std::uint8_t> oldGraph = Hex("00000000");
  const std::vector<std::uint8_t> oldObstacles = Hex("ffffffff");
  // Written after the disk is made, because a tmpfs mounted on the folder would hide anything put
  // there earlier.
  WriteBytes(Path("disk/path.dat"), oldGraph);
  WriteBytes(Path("disk/obs.dat"), oldObstacles);
  // Eighty waypoints are what overfills the disk. With no obstacles the new obs.dat would be
  // 00000000, which fits and differs from the old ffffffff, so replacing it alone would show
  // below.
  const ToolResult r = disk.Full([&] {
    return Run({"generate", "--waypoints", "80", "--obstacles", "0", "--seed", "1", "--in", "disk"});
  });
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.err, std::string("quorvane-cli: could not save disk/path.dat: ") + disk.Reason() + "\n");
  EXPECT_EQ(ReadBytes(Path("disk/path.dat")), oldGraph);
  EXPECT_EQ(ReadBytes(Path("disk/obs.dat")), oldObstacles);
  // A temporary file left by the failed save would be listed here.
  EXPECT_EQ(Names("disk"), (std::vector<std::string>{"obs.dat", "path.dat"}));
}

}  // namespace
