// export and import: the scene files as JSON and back, byte for byte.
#include "tools/scene_json.h"

#include <sys/mount.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <random>

#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tests/files/file_test_support.h"
#include "tool_test_support.h"
#include "tools/scene_json_reference.h"

namespace {

// Each text is refused with its error, and gives no scene.
template <typename Cases>
void ExpectRefused(const Cases& cases) {
  // The optionals are new in each round, so a scene left by one case cannot hide in the next. The
  // template lets each test pass an array of its own local struct with json and error.
  for (const auto& c : cases) {
    std::optional<StoredGraph> graph;
    std::optional<StoredObstacles> obstacles;
    std::string error;
    EXPECT_FALSE(SceneFromJsonText(c.json, graph, obstacles, error)) << c.json;
    // The whole message is compared, so a change of wording in the reader has to be made in the
    // tables too.
    EXPECT_EQ(error, c.error) << c.json;
    EXPECT_FALSE(graph || obstacles);
  }
}

class SceneJsonFiles : public ToolTest {
 protected:
  // Exports the files in src, imports the JSON into dst and returns what import said.
  ToolResult RoundTrip(const std::string& src, const std::string& dst) {
    // Import does not create its target folder but refuses a missing one, so the folder has to
    // exist first.
    MakeFolder(dst);
    const ToolResult exported =
        Run({"export", "--json", "--graph", src + "/path.dat", "--obstacles", src + "/obs.dat"});
    // ASSERT cannot be used in a function that returns a value. After a failed export the import
    // still runs, and its own result reaches the caller.
    EXPECT_EQ(exported.status, 0) << exported;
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
  MakeFolder("editor");
  ASSERT_EQ(
      Run({"generate", "--waypoints", "25", "--obstacles", "4", "--seed", "3", "--in", "editor"})
          .status,
      0);
  // The words are little-endian, so 0100c07f is the float pattern 0x7fc00001. A file opens with
  // its record count, and the negative counts, -3 and -1, stand alone with no record after them;
  // they have to come back as they were and not as 0.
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
    // The case names put spaces into the folder and file names, so the paths are tried with spaces
    // as well.
    const std::string src = std::string("src ") + c.name;
    MakeFolder(src);
    WriteBytes(Path(src + "/path.dat"), c.graph);
    WriteBytes(Path(src + "/obs.dat"), c.obstacles);
    const ToolResult imported = RoundTrip(src, std::string("dst ") + c.name);
    ASSERT_EQ(imported.status, 0) << c.name << "\n" << imported;
    // Bytes are compared and not parsed records, because a NaN never equals itself and -0.0 equals
    // 0.0.
    EXPECT_EQ(ReadBytes(Path(std::string("dst ") + c.name + "/path.dat")), c.graph) << c.name;
    EXPECT_EQ(ReadBytes(Path(std::string("dst ") + c.name + "/obs.dat")), c.obstacles) << c.name;
  }
}

TEST_F(SceneJsonFiles, BytesAfterTheLastRecordAreNotKept) {
  MakeFolder("src");
  const std::vector<std::uint8_t> graph =
      Hex("01000000 05000000 0000803f 00000000 00000040 00000000");
  // The 24 bytes are already a whole file: 4 for the count, 4 for the id, 12 for the position and
  // 4 for a link count of 0. The three added bytes belong to no record.
  std::vector<std::uint8_t> longer = graph;
  longer.insert(longer.end(), {1, 2, 3});
  WriteBytes(Path("src/path.dat"), longer);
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
  // Without options, export takes path.dat and obs.dat from the working folder.
  const ToolResult r = Run({"export"});
  ASSERT_EQ(r.status, 0) << r;
  // Decimals are for reading and the bits keep what they cannot, such as the NaN shown as null.
  // The link_count key appears only where the stored count differs from the number of links, here
  // -1 against none.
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
  EXPECT_NE(r.out.find("\"cost\": 0.1,"), std::string::npos) << r.out;  // the float's own digits
  // The comparison of parsed values cannot see this sign, since -0.0 == 0.0, so the text is
  // searched for it.
  EXPECT_NE(r.out.find("\"y\": -0.0,"), std::string::npos) << r.out;

  WriteBytes(Path("g.dat"), Hex("feffffff"));
  const ToolResult count = Run({"export", "--graph", "g.dat"});
  ASSERT_EQ(count.status, 0) << count;
  // Naming only the graph leaves the obstacles key out altogether, even though an obs.dat lies in
  // the folder.
  EXPECT_EQ(ParseJson(count.out),
            (nlohmann::json{
                {"version", 1}, {"waypoint_count", -2}, {"waypoints", nlohmann::json::array()}}));
}

TEST_F(SceneJsonFiles, HandWrittenJsonNeedsNoBitPatterns) {
  WriteText(Path("scene.json"),
            R"({"waypoints": [{"id": 1, "position": {"x": 0.1, "y": 0, "z": 2}, "links": []}]})");
  const ToolResult r = Run({"import", "scene.json"});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "wrote path.dat (1 waypoint)\n");
  // The decimal 0.1 becomes the nearest float, 0x3dcccccd, and whole numbers are taken for floats
  // too. With no counts in the JSON, both are derived from the lists: 1 waypoint and 0 links.
  EXPECT_EQ(ReadBytes(Path("path.dat")),
            Hex("01000000 01000000 cdcccc3d 00000000 00000040 00000000"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"path.dat", "scene.json"}));  // no obstacles given
}

TEST_F(SceneJsonFiles, FaultyJsonWritesNothing) {
  struct Case {
    std::string json;
    std::string error;
  };
  // The second text is sound JSON and fits the schema, but the file it would make has a dangling
  // link. Byte 24 is where that link would start: 4 for the count and 20 for the record's fixed
  // part.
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
    // The prefix "quorvane-cli: " has 14 characters. Only the start of the message is compared,
    // because the parser's own details follow the first case's text.
    EXPECT_EQ(r.err.substr(0, 14 + c.error.size()), "quorvane-cli: " + c.error) << r;
    EXPECT_EQ(Names(), (std::vector<std::string>{"scene.json"})) << c.json;
  }
  const ToolResult missing = Run({"import", "gone.json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quorvane-cli: gone.json is missing\n");
  // The scene is valid this time, so the missing folder is the only reason left to refuse it.
  WriteText(Path("scene.json"), R"({"obstacles": []})");
  const ToolResult noFolder = Run({"import", "scene.json", "--in", "nofolder"});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_EQ(noFolder.err, "quorvane-cli: nofolder: no such folder\n");
}

TEST_F(SceneJsonFiles, ExportRefusesMissingAndDamagedFiles) {
  // The record announces one link but the file stops after the link count: 24 bytes are there, and
  // the 8 of the link would make 32.
  WriteBytes(Path("path.dat"), Hex("01000000 07000000 0000c842 00000000 00004842 01000000"));
  WriteBytes(Path("obs.dat"), Hex("00000000"));
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"export"},
       "quorvane-cli: path.dat is damaged: the file ends inside waypoint record 0 (byte 24 of 32 "
       "expected)\n"},
      {{"export", "--obstacles", "gone.dat"}, "quorvane-cli: gone.dat is missing\n"},
  };
  // The second case names only the obstacle file, so the damaged path.dat beside it is not read
  // and does not show up in the error.
  for (const Case& c : cases) {
    const ToolResult r = Run(c.args);
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.err, c.error);
    // Nothing reaches standard output on a failure, so a redirected export holds no half scene.
    EXPECT_EQ(r.out, "");
  }
}

TEST(SceneFromJson, NamesWhereTheFaultIs) {
  // Only x has its bits beside it, and 0x42c80000 is 100, so this position passes and the fault
  // lies elsewhere in the cases that use it.
  const std::string position = R"("position": {"x": 100, "x_bits": "0x42c80000", "y": 0, "z": 0})";
  struct Case {
    std::string json;
    std::string error;
  };
  // Each message gives the path of the key from the root. A stored count must match its list
  // unless the list is empty, where a negative count may stand, as the export tests show. A number
  // and its bits are compared as bit patterns, so -0.0 beside 0x00000000 is refused. The open key
  // repeats what x2 == -1 already says, and the two must agree in both directions.
  const Case cases[] = {
      {"[]", "the scene is not an object"},
      {"{}", "the scene has neither obstacles nor waypoints"},
      {R"({"waypoints": [], "extra": 1})", "extra is not a key of the scene format"},
      {R"({"version": 2, "waypoints": []})", "version is not 1"},
      {R"({"obstacles": {}})", "obstacles is not an array"},
      {R"({"obstacle_count": -1, "waypoints": []})", "obstacle_count is given without obstacles"},
      {R"({"waypoint_count": 2, "waypoints": []})", "waypoint_count is 2 but there are 0 entries"},
      {R"({"waypoints": [{)" + position + R"(, "links": []}]})", "waypoints[0].id is missing"},
      {R"({"waypoints": [{"id": 2147483648, )" + position + R"(, "links": []}]})",
       "waypoints[0].id is beyond the 32-bit range"},
      {R"({"waypoints": [{"id": 1.5, )" + position + R"(, "links": []}]})",
       "waypoints[0].id is not a whole number"},
      {R"({"waypoints": [{"id": 1, "position": {"x": 1, "x_bits": "0x42c8", "y": 0, "z": 0},
          "links": []}]})",
       "waypoints[0].position.x_bits is not 0x and 8 hex digits"},
      {R"({"waypoints": [{"id": 1, "position": {"x": 100.5, "x_bits": "0x42c80000", "y": 0,
          "z": 0}, "links": []}]})",
       "waypoints[0].position.x does not match 0x42c80000 beside it"},
      {R"({"waypoints": [{"id": 1, "position": {"x": -0.0, "x_bits": "0x00000000", "y": 0,
          "z": 0}, "links": []}]})",
       "waypoints[0].position.x does not match 0x00000000 beside it"},
      {R"({"waypoints": [{"id": 1, "position": {"x": null, "x_bits": "0x42c80000", "y": 0,
          "z": 0}, "links": []}]})",
       "waypoints[0].position.x does not match 0x42c80000 beside it"},
      {R"({"waypoints": [{"id": 1, "position": {"x": null, "y": 0, "z": 0}, "links": []}]})",
       "waypoints[0].position.x is null and has no bit pattern beside it"},
      {R"({"waypoints": [{"id": 1, )" + position + R"(, "links": [{"target": 1, "cost": "9"}]}]})",
       "waypoints[0].links[0].cost is not a number or null"},
      {R"({"waypoints": [{"id": 1, )" + position + R"(, "link_count": 2,
          "links": [{"target": 1, "cost": 1}]}]})",
       "waypoints[0].link_count is 2 but there are 1 entries"},
      {R"({"obstacles": [{"x1": 1, "y1": 2, "x2": 3, "y2": 4, "open": true}]})",
       "obstacles[0].open is true but x2 is not -1"},
      {R"({"obstacles": [{"x1": 1, "y1": 2, "x2": -1, "y2": 4, "open": false}]})",
       "obstacles[0].open is false but x2 is -1"},
  };
  ExpectRefused(cases);
}

TEST(SceneFromJson, ANullValueStandsForTheFloatItsBitsGive) {
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  std::string error;
  ASSERT_TRUE(SceneFromJsonText(R"({"waypoints": [{"id": 1, "position":
      {"x": null, "x_bits": "0xFF800000", "y_bits": "0x7fc00001", "z": 3}, "links": []}]})",
                                graph, obstacles, error))
      << error;
  ASSERT_TRUE(graph);
  EXPECT_FALSE(obstacles);
  // The hex digits may be upper case. These bits are negative infinity, which JSON has no number
  // for.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(graph->records[0].position.x), 0xFF800000u);
  // Here y is not even given as null; its bits alone are enough. The value is a NaN, so it can
  // only be checked by its pattern.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(graph->records[0].position.y), 0x7fc00001u);
  EXPECT_EQ(graph->records[0].position.z, 3.0f);
  EXPECT_EQ(graph->count, 1);
  // Neither count was in the JSON, so they come from the lengths of the lists.
  EXPECT_EQ(graph->linkCounts, (std::vector<std::int32_t>{0}));
}

}  // namespace

namespace {

// Refusals the streaming reader adds: a key given twice, and numbers no float can hold, each
// named by the key's path.
TEST(SceneFromJson, RefusesDuplicateKeysAndNumbersBeyondTheFloatRange) {
  const std::string position = R"("position": {"x": 1, "y": 0, "z": 0})";
  const std::string waypoint = R"({"id": 1, )" + position + R"(, "links": [{"target": 1, "cost": 2}]})";
  struct Case {
    std::string json;
    std::string error;
  };
  // 3.4028236e38 is just past the point where rounding to a float gives infinity, while -1e400
  // does not even fit a double. The range check also covers whole-number keys: 1e39 as an x1 or a
  // count gets this error and not the 32-bit one. A repeated key is refused even when it carries
  // the same value, as version does.
  const Case cases[] = {
      {R"({"waypoints": [], "waypoints": []})", "waypoints is given twice"},
      {R"({"version": 1, "obstacles": [], "version": 1})", "version is given twice"},
      {R"({"obstacles": [{"x1": 1, "y1": 2, "x2": 3, "y2": 4, "x1": 5}]})",
       "obstacles[0].x1 is given twice"},
      {R"({"waypoints": [{"id": 1, "id": 2, )" + position + R"(, "links": []}]})",
       "waypoints[0].id is given twice"},
      {R"({"waypoints": [{"id": 1, "position": {"x": 1, "y": 0, "z": 0, "y": 1}, "links": []}]})",
       "waypoints[0].position.y is given twice"},
      {R"({"waypoints": [)" + waypoint + R"(, {"id": 2, )" + position +
           R"(, "links": [{"target": 1, "cost": 2, "cost_bits": "0x40000000", "cost": 2}]}]})",
       "waypoints[1].links[0].cost is given twice"},
      {R"({"waypoints": [{"id": 1, "position": {"x": 1e39, "y": 0, "z": 0}, "links": []}]})",
       "waypoints[0].position.x is beyond the float range"},
      {R"({"waypoints": [{"id": 1, "position": {"x": 0, "y": 3.4028236e38, "z": 0}, "links": []}]})",
       "waypoints[0].position.y is beyond the float range"},
      {R"({"waypoints": [{"id": 1, "position": {"x": 0, "y": 0, "z": -1e400}, "links": []}]})",
       "waypoints[0].position.z is beyond the float range"},
      {R"({"obstacles": [{"x1": 1e39, "y1": 2, "x2": 3, "y2": 4}]})",
       "obstacles[0].x1 is beyond the float range"},
      {R"({"obstacles": [{"x1": 1, "y1": 2, "x2": 3, "y2": -1e400}]})",
       "obstacles[0].y2 is beyond the float range"},
      {R"({"waypoints": [)" + waypoint + R"(, {"id": 2, )" + position +
           R"(, "links": [{"target": 1, "cost": 3.4028236e38}]}]})",
       "waypoints[1].links[0].cost is beyond the float range"},
      {R"({"obstacle_count": 1e39, "obstacles": []})", "obstacle_count is beyond the float range"},
  };
  ExpectRefused(cases);
  // The largest float, and values too small for a float, which round to zero or a subnormal.
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  std::string error;
  // 1e-50 lies far under half the smallest subnormal, about 1.4e-45, and becomes +0. -1e-45 is
  // nearer to that subnormal than to zero, so it becomes the pattern 0x80000001.
  ASSERT_TRUE(SceneFromJsonText(
      R"({"waypoints": [{"id": 1, "position": {"x": 3.4028235e38, "y": 1e-50, "z": -1e-45},
          "links": []}]})",
      graph, obstacles, error))
      << error;
  EXPECT_EQ(graph->records[0].position.x, std::numeric_limits<float>::max());
  EXPECT_EQ(std::bit_cast<std::uint32_t>(graph->records[0].position.y), 0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(graph->records[0].position.z), 0x80000001u);
}

// Random stored scenes, odd floats and stored counts included.
StoredGraph RandomGraph(std::mt19937& random) {
  // The four kinds are any bit pattern at all, NaNs included; eighths from 0 to 249.875; values up
  // to about 2.1 million either way that seldom have a short decimal; and whole numbers scaled by
  // 2^-40 to 2^39.
  const auto anyFloat = [&] {
    switch (random() % 4) {
      case 0: return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      case 1: return static_cast<float>(random() % 2000) / 8.0f;
      case 2: return static_cast<float>(static_cast<std::int32_t>(random())) * 1e-3f;
      default: return std::ldexp(static_cast<float>(random() % 1000), static_cast<int>(random() % 80) - 40);
    }
  };
  StoredGraph g;
  const int waypoints = static_cast<int>(random() % 12);
  // Only a graph without waypoints may store another count, from 0 down to -4. A count at odds
  // with real records would be refused on reading.
  g.count = waypoints == 0 && random() % 2 == 0 ? -static_cast<std::int32_t>(random() % 5) : waypoints;
  for (int i = 0; i < waypoints; ++i) {
    WaypointRecord r;
    // Ids run from -5 to 14, so negative and repeated ones turn up, and both are valid in a stored
    // graph.
    r.fileId = static_cast<std::int32_t>(random() % 20) - 5;
    r.position = {anyFloat(), anyFloat(), anyFloat()};
    g.records.push_back(r);
  }
  // Links need a second pass, since a target is picked from all the records and has to be an id
  // that exists. With no records the loop does not run, so the modulo by their number never sees
  // 0.
  for (WaypointRecord& r : g.records) {
    const int links = static_cast<int>(random() % 6);
    for (int j = 0; j < links; ++j) {
      r.links.push_back({g.records[random() % g.records.size()].fileId, anyFloat()});
    }
    // One entry for each record, in the same order. A record without links sometimes stores a
    // count from 0 down to -2.
    g.linkCounts.push_back(links == 0 && random() % 3 == 0
                               ? -static_cast<std::int32_t>(random() % 3)
                               : links);
  }
  return g;
}

StoredObstacles RandomObstacles(std::mt19937& random) {
  StoredObstacles o;
  const int count = static_cast<int>(random() % 6);
  for (int i = 0; i < count; ++i) {
    const auto end = [&] {
      // Three draws in four give -1, 0 or 1, so that x2 is often -1, the mark of an open obstacle.
      // The rest cover the whole int32 range.
      return random() % 4 == 0 ? static_cast<std::int32_t>(random())
                               : static_cast<std::int32_t>(random() % 3) - 1;
    };
    o.records.push_back({end(), end(), end(), end()});
  }
  o.count = count == 0 && random() % 2 == 0 ? -1 : count;
  return o;
}

TEST(SceneJsonStreaming, AgreesWithTheWholeDocumentReferenceBitForBit) {
  std::mt19937 random(15);
  for (int round = 0; round < 300; ++round) {
    const StoredGraph graph = RandomGraph(random);
    const StoredObstacles obstacles = RandomObstacles(random);
    // The rounds cycle through 1, 2 and 3: bit 0 asks for obstacles, bit 1 for waypoints. A null
    // pointer leaves that part out of the JSON.
    const int parts = 1 + round % 3;  // obstacles, waypoints or both
    const StoredGraph* g = parts & 2 ? &graph : nullptr;
    const StoredObstacles* o = parts & 1 ? &obstacles : nullptr;

    const std::vector<std::uint8_t> streamed = BytesOf([&](FileSink& s) { WriteSceneJson(s, g, o); });
    const std::string text(streamed.begin(), streamed.end());
    // The texts must be equal character for character, so key order, indentation and the digits of
    // each number have to match the reference as well.
    ASSERT_EQ(text, ReferenceSceneToJson(g, o).dump(2)) << "round " << round;

    std::optional<StoredGraph> readGraph, referenceGraph;
    std::optional<StoredObstacles> readObstacles, referenceObstacles;
    std::string error, referenceError;
    ASSERT_TRUE(SceneFromJsonText(text, readGraph, readObstacles, error)) << error;
    ASSERT_TRUE(ReferenceSceneFromJson(text, referenceGraph, referenceObstacles, referenceError))
        << referenceError;
    // A part left out on writing has to stay absent in both readers. This also comes before the
    // reference's optionals are dereferenced below.
    ASSERT_EQ(readGraph.has_value(), referenceGraph.has_value());
    ASSERT_EQ(readObstacles.has_value(), referenceObstacles.has_value());
    // The records make the same files as those they came from.
    if (readGraph) {
      // Comparing the files they make treats NaN payloads and the sign of zero exactly, where a
      // comparison of floats could not.
      EXPECT_EQ(StoredGraphBytes(*readGraph), StoredGraphBytes(graph)) << "round " << round;
      EXPECT_EQ(StoredGraphBytes(*referenceGraph), StoredGraphBytes(graph)) << "round " << round;
    }
    if (readObstacles) {
      EXPECT_EQ(StoredObstacleBytes(*readObstacles), StoredObstacleBytes(obstacles));
      EXPECT_EQ(StoredObstacleBytes(*referenceObstacles), StoredObstacleBytes(obstacles));
    }
  }
}

TEST(SceneJsonStreaming, ReadsTextInAnyPieces) {
  std::mt19937 random(3);
  const StoredGraph graph = RandomGraph(random);
  const std::vector<std::uint8_t> bytes = BytesOf([&](FileSink& s) { WriteSceneJson(s, &graph, nullptr); });
  // Pieces of one byte split each longer token, so the reader has to carry its state from call to
  // call. At 4096 it gets as much as it can take of that.
  for (std::size_t piece : {1u, 2u, 7u, 4096u}) {
    std::size_t at = 0;
    std::optional<StoredGraph> read;
    std::optional<StoredObstacles> obstacles;
    const SceneJsonError error = ReadSceneJson(
        [&](char* to, std::size_t size) {
          // A piece is cut to the room the reader offers and to what is left. Once all is handed
          // out n is 0, which tells the reader that the text has ended.
          const std::size_t n = std::min({size, piece, bytes.size() - at});
          std::memcpy(to, bytes.data() + at, n);
          at += n;
          return static_cast<std::ptrdiff_t>(n);
        },
        read, obstacles);
    ASSERT_EQ(error.fault, SceneJsonFault::None) << piece << ": " << error.text;
    EXPECT_EQ(StoredGraphBytes(*read), StoredGraphBytes(graph)) << piece;
  }
}

TEST(SceneJsonStreaming, TextThatIsNoJsonIsPlacedByLineAndColumn) {
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  std::string error;
  EXPECT_FALSE(SceneFromJsonText("{\n  \"obstacles\": [],\n  \"x\" 1\n}", graph, obstacles, error));
  EXPECT_EQ(error, "parse error at line 3, column 7: missing a colon after a name of object member");
  // A NUL after the document is not taken for its end, and a syntax error comes before a
  // fault of the scene that precedes it.
  EXPECT_FALSE(SceneFromJsonText(std::string("{\"obstacles\": []}\0x", 19), graph, obstacles, error));
  // The length of 19 is passed because a C string would stop at the NUL. The document takes 17
  // characters, so the NUL is at column 18.
  EXPECT_EQ(error.rfind("parse error at line 1, column 18", 0), 0u) << error;
  EXPECT_FALSE(SceneFromJsonText(R"({"extra": 1, "obstacles": [})", graph, obstacles, error));
  // The unknown key comes first in the text, yet the unclosed array is reported, so the reader may
  // not refuse the key until it has parsed to the end.
  EXPECT_EQ(error.rfind("parse error at line 1", 0), 0u) << error;
}

TEST_F(SceneJsonFiles, ImportOnAFullDiskLeavesBothOldFiles) {
  // A graph of about 40 KB into a folder with room for a few KB.
  std::string json = R"({"obstacles": [{"x1": 1, "y1": 2, "x2": 3, "y2": 4}], "waypoints": [)";
  for (int i = 0; i < 1000; ++i) {
    // All links lead to id 0, which exists, so the scene is valid and only the room can stop it. A
    // record takes 28 bytes, which makes the graph 28,004 bytes against the 16,384 allowed.
    json += (i > 0 ? ", " : "") + std::string(R"({"id": )") + std::to_string(i) +
            R"(, "position": {"x": 1, "y": 2, "z": 3}, "links": [{"target": 0, "cost": 1}]})";
  }
  json += "]}";
  // The JSON lies outside the small disk, so it uses none of that room.
  WriteText(Path("big.json"), json);
  MakeFolder("disk");
  const std::vector<std::uint8_t> oldGraph = Hex("00000000");
  const std::vector<std::uint8_t> oldObstacles = Hex("ffffffff");
  // Declared outside the if, so that the guard lives until the test ends and not just to the end
  // of that block.
  MountGuard mount;
  const bool tmpfs = RunningAsRoot();
  if (tmpfs) {
    ASSERT_EQ(mount.MountTmpfs(Path("disk"), "size=16k,mode=0777"), "");
  }
  // The old files are written after the mount, which would otherwise hide them.
  WriteBytes(Path("disk/path.dat"), oldGraph);
  WriteBytes(Path("disk/obs.dat"), oldObstacles);
  ToolResult r;
  if (tmpfs) {
    r = Run({"import", "big.json", "--in", "disk"});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.err, "quorvane-cli: could not save disk/path.dat: No space left on device\n");
  } else {
    // Without root, a file-size limit in place of the small disk.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. Keeping the hard one lets a process without privileges raise
    // it again after the run.
    const rlimit limit{16384, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    r = Run({"import", "big.json", "--in", "disk"});
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends a process by default, so no exact status
    // or message is expected here.
    EXPECT_NE(r.status, 0) << r;
  }
  EXPECT_EQ(ReadBytes(Path("disk/path.dat")), oldGraph);
  // The new obs.dat would take only 20 bytes and would fit. Its old bytes therefore show that a
  // failure on path.dat holds back the obstacles as well.
  EXPECT_EQ(ReadBytes(Path("disk/obs.dat")), oldObstacles);
  if (tmpfs) {
    // No third file may stay behind, such as a partly written graph.
    EXPECT_EQ(Names("disk"), (std::vector<std::string>{"obs.dat", "path.dat"}));
  }
  // With the old files gone there is room, and the import leaves only the two files.
  std::filesystem::remove(Path("disk/path.dat"));
  if (tmpfs) {
    // Both lists are empty, so each new file is just a 4-byte count of 0.
    WriteText(Path("small.json"), R"({"obstacles": [], "waypoints": []})");
    const ToolResult small = Run({"import", "small.json", "--in", "disk"});
    EXPECT_EQ(small.status, 0) << small;
    EXPECT_EQ(Names("disk"), (std::vector<std::string>{"obs.dat", "path.dat"}));
  }
}

}  // namespace
