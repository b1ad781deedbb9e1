// export and import: the scene files as JSON and back, byte for byte, through the tool.
#include "tests/support/small_disk.h"
#include "tool_test_support.h"

namespace {

// RoundTrip takes folder names relative to the test's folder, and expects src to hold path.dat and
// obs.dat already.
class SceneJsonFiles : public ToolTest {
 protected:
  // Exports the files in src, imports the JSON into dst and returns what import said.
  ToolResult RoundTrip(const std::string& src, const std::string& dst) {
    // import refuses a folder that does not exist, so dst is made first.
    MakeFolder(dst);
    const ToolResult exported =
        Run({"export", "--json", "--graph", src + "/path.dat", "--obstacles", src + "/obs.dat"});
    // An ASSERT cannot be used in a function that returns a value, so a failed export is recorded
    // here and the import still runs.
    EXPECT_EQ(exported.status, 0) << exported;
    // export prints the JSON on stdout. It is saved beside the src folder, not in it.
    WriteText(Path(src + ".json"), exported.out);
    return Run({"import", src + ".json", "--in", dst});
  }
};

TEST_F(SceneJsonFiles, ExportThenImportGivesTheSameBytes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> graph;
    std::vector<std::uint8_t> obstacles;
  };
  // A generated scene stands in for ordinary files. It has to exist before the table below is
  // built, because the first case reads its bytes.
  MakeFolder("editor");
  ASSERT_EQ(
      Run({"generate", "--waypoints", "25", "--obstacles", "4", "--seed", "3", "--in", "editor"})
          .status,
      0);
  // A graph is a count, then for each waypoint its id, three floats, a link count and the links as
  // target and cost, all little-endian. The obstacle value 01000001 is 16777217, which a 32-bit
  // float would round to 16777216, so it shows that coordinates stay integers. A negative count,
  // such as fdffffff for -3, is followed by no records.
  const Case cases[] = {
      {"editor", ReadBytes(Path("editor/path.dat")), ReadBytes(Path("editor/obs.dat"))},
      // NaN payloads (quiet, signalling, negative), negative zero, infinities, the smallest
      // subnormal, two records with file id 4, and a link count of -5 for no links.
      {"odd floats",
       Hex("03000000"
           "04000000 0100c07f 0100a0ff 00000080 02000000 09000000 000080ff 04000000 00000080"
           "09000000 01000000 0000807f ffffff7f fbffffff"
           "04000000 00000000 00000000 00000000 01000000 04000000 0100807f"),
       // Ends beyond 2^24, the int32 limits, and an open obstacle whose y2 is 123.
       Hex("03000000"
           "01000001 ffffff7f 00000080 02000001"
           "0a000000 14000000 ffffffff 7b000000"
           "00000000 00000000 00000000 00000000")},
      {"negative counts", Hex("fdffffff"), Hex("ffffffff")},
      {"empty", Hex("00000000"), Hex("00000000")},
  };
  for (const Case& c : cases) {
    // Each case has its own pair of folders, so no file of an earlier case can pass for the result
    // of a later one.
    const std::string src = std::string("src ") + c.name;
    MakeFolder(src);
    WriteBytes(Path(src + "/path.dat"), c.graph);
    WriteBytes(Path(src + "/obs.dat"), c.obstacles);
    const ToolResult imported = RoundTrip(src, std::string("dst ") + c.name);
    ASSERT_EQ(imported.status, 0) << c.name << "\n" << imported;
    // Bytes are compared, not values: a NaN never equals itself and negative zero equals zero, so
    // comparing floats would fail on the first and miss a lost sign on the second.
    EXPECT_EQ(ReadBytes(Path(std::string("dst ") + c.name + "/path.dat")), c.graph) << c.name;
    EXPECT_EQ(ReadBytes(Path(std::string("dst ") + c.name + "/obs.dat")), c.obstacles) << c.name;
  }
}

TEST_F(SceneJsonFiles, BytesAfterTheLastRecordAreNotKept) {
  MakeFolder("src");
  // One waypoint with id 5 and no links takes 4 + 20 = 24 bytes. The three bytes added below lie
  // past everything the counts describe.
  const std::vector<std::uint8_t> graph =
      Hex("01000000 05000000 0000803f 00000000 00000040 00000000");
  std::vector<std::uint8_t> longer = graph;
  longer.insert(longer.end(), {1, 2, 3});
  WriteBytes(Path("src/path.dat"), longer);
  // A count of zero, then two bytes that belong to no record.
  WriteBytes(Path("src/obs.dat"), Hex("00000000 0102"));
  ASSERT_EQ(RoundTrip("src", "dst").status, 0);
  EXPECT_EQ(ReadBytes(Path("dst/path.dat")), graph);
  EXPECT_EQ(ReadBytes(Path("dst/obs.dat")), Hex("00000000"));
}

TEST_F(SceneJsonFiles, TheSchema) {
  // Ids 7 and 9 linked both ways; an obstacle, then an open one; a waypoint count stored as -2
  // in a second graph.
  WriteBytes(Path("path.dat"), Hex("02000000"
                                   "07000000 0000c842 00000080 0000c07f 01000000 09000000 cdcccc3d"
                                   "09000000 00004843 00000000 00004842 ffffffff"));
  WriteBytes(Path("obs.dat"), Hex("02000000 0a000000 14000000 1e000000 28000000"
                                  "05000000 06000000 ffffffff ffffffff"));
  // With no file named, export reads path.dat and obs.dat in the working folder.
  const ToolResult r = Run({"export"});
  ASSERT_EQ(r.status, 0) << r;
  // The bit patterns carry what JSON numbers cannot: the z of waypoint 7 is a NaN and becomes
  // null, with 0x7fc00000 beside it. link_count appears only for waypoint 9, whose stored -1
  // differs from the length of its empty list.
  const nlohmann::json expected = nlohmann::json::parse(R"({
    "version": 1,
    "obstacles": [
      {"x1": 10, "y1": 20, "x2": 30, "y2": 40, "open": false},
      {"x1": 5, "y1": 6, "x2": -1, "y2": -1, "open": true}
    ],
    "waypoints": [
      {"id": 7,
       "position": {"x": 100.0, "x_bits": "0x42c80000", "y": -0.0, "y_bits": "0x80000000",
                    "z": null, "z_bits": "0x7fc00000"},
       "links": [{"target": 9, "cost": 0.1, "cost_bits": "0x3dcccccd"}]},
      {"id": 9,
       "position": {"x": 200.0, "x_bits": "0x43480000", "y": 0.0, "y_bits": "0x00000000",
                    "z": 50.0, "z_bits": "0x42480000"},
       "link_count": -1,
       "links": []}
    ]
  })");
  EXPECT_EQ(ParseJson(r.out), expected) << r.out;
  // Widened to double, the float nearest 0.1 would print as 0.10000000149011612.
  EXPECT_NE(r.out.find("\"cost\": 0.1,"), std::string::npos) << r.out;  // the float's own digits
  // The comparison of parsed values above takes -0.0 and 0.0 as equal, so the sign has to be
  // looked for in the text.
  EXPECT_NE(r.out.find("\"y\": -0.0,"), std::string::npos) << r.out;

  // feffffff is -2. Naming only a graph leaves the obstacles out of the JSON, although obs.dat is
  // still in the folder.
  WriteBytes(Path("g.dat"), Hex("feffffff"));
  const ToolResult count = Run({"export", "--graph", "g.dat"});
  ASSERT_EQ(count.status, 0) << count;
  EXPECT_EQ(ParseJson(count.out),
            (nlohmann::json{
                {"version", 1}, {"waypoint_count", -2}, {"waypoints", nlohmann::json::array()}}));
}

TEST_F(SceneJsonFiles, HandWrittenJsonNeedsNoBitPatterns) {
  // y and z are JSON integers and are accepted as floats; 0.1 becomes the nearest float, bytes
  // cdcccc3d.
  WriteText(Path("scene.json"),
            R"({"waypoints": [{"id": 1, "position": {"x": 0.1, "y": 0, "z": 2}, "links": []}]})");
  const ToolResult r = Run({"import", "scene.json"});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "wrote path.dat (1 waypoint)\n");
  EXPECT_EQ(ReadBytes(Path("path.dat")),
            Hex("01000000 01000000 cdcccc3d 00000000 00000040 00000000"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"path.dat", "scene.json"}));  // no obstacles given
}

TEST_F(SceneJsonFiles, FaultyJsonWritesNothing) {
  struct Case {
    std::string json;
    std::string error;
  };
  // Three stages can refuse the text: parsing it, checking the file it would make, and reading its
  // members. In the second case the link sits at byte 24, after the 4-byte count and the 20 bytes
  // of the waypoint before its links.
  const Case cases[] = {
      {"{\"waypoints\": [", "scene.json is not JSON: "},
      {R"({"waypoints": [{"id": 1, "position": {"x": 0, "y": 0, "z": 0},
           "links": [{"target": 5, "cost": 1}]}]})",
       "scene.json would make a damaged file: path.dat is damaged: link 0 of waypoint record 0 at "
       "byte 24 leads to file id 5, which no waypoint record has"},
      {R"({"obstacles": [{"x1": 1, "y1": 2, "x2": 3}]})", "scene.json: obstacles[0].y2 is missing"},
  };
  for (const Case& c : cases) {
    WriteText(Path("scene.json"), c.json);
    const ToolResult r = Run({"import", "scene.json"});
    EXPECT_EQ(r.status, 1) << c.json << "\n" << r;
    // 14 is the length of "quorvane-cli: ". Only the start of the message is compared, because the
    // first case goes on with the parser's own words.
    EXPECT_EQ(r.err.substr(0, 14 + c.error.size()), "quorvane-cli: " + c.error) << r;
    EXPECT_EQ(Names(), (std::vector<std::string>{"scene.json"})) << c.json;
  }
  const ToolResult missing = Run({"import", "gone.json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quorvane-cli: gone.json is missing\n");
  // This JSON is valid, which leaves the missing folder as the only reason to refuse.
  WriteText(Path("scene.json"), R"({"obstacles": []})");
  const ToolResult noFolder = Run({"import", "scene.json", "--in", "nofolder"});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_EQ(noFolder.err, "quorvane-cli: nofolder: no such folder\n");
}

TEST_F(SceneJsonFiles, ExportRefusesMissingAndDamagedFiles) {
  // The waypoint promises one link but the file stops before it: 4 + 20 = 24 bytes are there, and
  // the link's 8 would make 32.
  WriteBytes(Path("path.dat"), Hex("01000000 07000000 0000c842 00000000 00004842 01000000"));
  WriteBytes(Path("obs.dat"), Hex("00000000"));
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The second case names only an obstacle file, so the damaged path.dat beside it does not come
  // into the error.
  const Case cases[] = {
      {{"export"},
       "quorvane-cli: path.dat is damaged: the file ends inside waypoint record 0 (byte 24 of 32 "
       "expected)\n"},
      {{"export", "--obstacles", "gone.dat"}, "quorvane-cli: gone.dat is missing\n"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Run(c.args);
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.err, c.error);
    // Nothing may reach stdout on failure, or a redirected export would leave part of a JSON file.
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(SceneJsonFiles, ImportOnAFullDiskLeavesBothOldFiles) {
  // A graph of about 40 KB into a folder with room for a few KB.
  std::string json = R"({"obstacles": [{"x1": 1, "y1": 2, "x2": 3, "y2": 4}], "waypoints": [)";
  // Each waypoint takes 20 bytes plus 8 for its link, so the graph comes to 4 + 1000 * 28 = 28004
  // bytes, more than the 16 KB given to the disk. Every link leads to id 0, which exists, so the
  // import is not refused as damaged before it tries to save.
  for (int i = 0; i < 1000; ++i) {
    json += (i > 0 ? ", " : "") + std::string(R"({"id": )") + std::to_string(i) +
            R"(, "position": {"x": 1, "y": 2, "z": 3}, "links": [{"target": 0, "cost": 1}]})";
  }
  json += "]}";
  WriteText(Path("big.json"), json);
  MakeFolder("disk");
  SmallDisk disk(Path("disk"), 16 * 1024);
  ASSERT_EQ(disk.Error(), "");
  // The old contents differ from what the import would write, so a replaced file would show.
  const std::vector<std::uint8_t> oldGraph = Hex("00000000");
  const std::vector<std::uint8_t> oldObstacles = Hex("ffffffff");
  WriteBytes(Path("disk/path.dat"), oldGraph);
  WriteBytes(Path("disk/obs.dat"), oldObstacles);
  const ToolResult r = disk.Full([&] { return Run({"import", "big.json", "--in", "disk"}); });
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.err,
            std::string("quorvane-cli: could not save disk/path.dat: ") + disk.Reason() + "\n");
  // The new obstacle file is tiny, yet the old one has to stay as well: a new file beside an old
  // one would be a scene nobody saved.
  EXPECT_EQ(ReadBytes(Path("disk/path.dat")), oldGraph);
  EXPECT_EQ(ReadBytes(Path("disk/obs.dat")), oldObstacles);
  // The exact listing also catches a partly written temporary file left behind.
  EXPECT_EQ(Names("disk"), (std::vector<std::string>{"obs.dat", "path.dat"}));
  // With the old files gone there is room, and the import leaves only the two files.
  std::filesystem::remove(Path("disk/path.dat"));
  WriteText(Path("small.json"), R"({"obstacles": [], "waypoints": []})");
  const ToolResult small = disk.Full([&] { return Run({"import", "small.json", "--in", "disk"}); });
  EXPECT_EQ(small.status, 0) << small;
  EXPECT_EQ(Names("disk"), (std::vector<std::string>{"obs.dat", "path.dat"}));
}

}  // namespace
