// info: counts, bounds and verdicts of the scene files, as the editor's load checks them.
#include "tool_test_support.h"
#include "tools/info_command.h"

namespace {

// Two waypoints, id 7 at (100, 0, 50) and id 9 at (200, 0, 50), linked both ways at cost 100.
const char kTwoWaypoints[] =
    "02000000"
    "07000000 0000c842 00000000 00004842 01000000 09000000 0000c842"
    "09000000 00004843 00000000 00004842 01000000 07000000 0000c842";

// Fixture for the tests that run the tool. Each writes its own input files, then calls Run and
// compares the exit status and the text or JSON output, so nothing written by one body is needed
// by another. The helper below writes the pair of files that two of the tests start from.
class Info : public ToolTest {
 protected:
  void WriteSoundScene() {
    WriteBytes(Path("path.dat"), Hex(std::string(kTwoWaypoints) + "aabbcc"));  // 3 bytes over
    // (10, 20)-(30, 40); an open one from (-5, 300) whose y2 is 7; one beyond 2^24.
    WriteBytes(Path("obs.dat"), Hex("03000000"
                                    "0a000000 14000000 1e000000 28000000"
                                    "fbffffff 2c010000 ffffffff 07000000"
                                    "01000001 00000000 05000000 05000000"));
  }
};

TEST_F(Info, CountsBoundsAndIgnoredBytesOfSoundFiles) {
  WriteSoundScene();
  // With no file named, both path.dat and obs.dat are checked.
  const ToolResult text = Run({"info"});
  EXPECT_EQ(text.status, 0) << text;
  EXPECT_EQ(text.out,
            "path.dat: sound, 2 waypoints, 2 links\n"
            "  x from 100 to 200, y from 0 to 0, z from 50 to 50\n"
            "  3 bytes after the last record, ignored\n"
            "obs.dat: sound, 3 obstacles, 1 open\n"
            "  x from -5 to 16777217, y from 0 to 300\n");
  EXPECT_EQ(text.err, "");

  const ToolResult json = Run({"info", "--json"});
  ASSERT_EQ(json.status, 0) << json;
  const nlohmann::json j = ParseJson(json.out);
  EXPECT_EQ(j["graph"]["status"], "sound");
  EXPECT_EQ(j["graph"]["waypoints"], 2);
  EXPECT_EQ(j["graph"]["links"], 2);
  EXPECT_EQ(j["graph"]["bounds"]["x"], (nlohmann::json{{"min", 100.0}, {"max", 200.0}}));
  EXPECT_EQ(j["graph"]["bounds"]["z"], (nlohmann::json{{"min", 50.0}, {"max", 50.0}}));
  EXPECT_EQ(j["graph"]["ignored_bytes"], 3);
  EXPECT_EQ(j["obstacles"]["obstacles"], 3);
  EXPECT_EQ(j["obstacles"]["open"], 1);
  // 16777217 is 2^24 + 1, which a 32-bit float cannot hold. The exact match therefore fails if
  // obstacle coordinates pass through float on their way to the report.
  EXPECT_EQ(j["obstacles"]["bounds"]["x"], (nlohmann::json{{"min", -5}, {"max", 16777217}}));
  EXPECT_EQ(j["obstacles"]["bounds"]["y"], (nlohmann::json{{"min", 0}, {"max", 300}}));
  EXPECT_EQ(j["obstacles"]["ignored_bytes"], 0);
}

TEST_F(Info, ChecksOnlyTheFilesNamedOnceEitherIsNamed) {
  WriteSoundScene();
  const ToolResult r = Run({"info", "--obstacles", "obs.dat", "--json"});
  ASSERT_EQ(r.status, 0) << r;
  const nlohmann::json j = ParseJson(r.out);
  EXPECT_FALSE(j.contains("graph"));
  EXPECT_EQ(j["obstacles"]["file"], "obs.dat");

  // A file elsewhere, named relative to where the tool starts.
  MakeFolder("sub");
  WriteBytes(Path("sub/g.dat"), Hex("00000000"));
  // A count of zero with no records is a sound file. There is nothing to measure, so the text has
  // no bounds line.
  const ToolResult empty = Run({"info", "--graph", "sub/g.dat"});
  EXPECT_EQ(empty.status, 0) << empty;
  EXPECT_EQ(empty.out, "sub/g.dat: sound, 0 waypoints, 0 links\n");
}

TEST_F(Info, DamagedAndMissingFilesAreNamedWithTheByteOffset) {
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    bool missing;
    const char* option;
    std::string message;
    // -1 in the rows for a missing file is only a filler; the offset is compared for damaged files
    // alone.
    std::int64_t offset;
  };
  std::vector<std::uint8_t> cut = Hex(kTwoWaypoints);
  // The whole file is 4 + 2 * 28 = 60 bytes and record 1 starts at byte 32, so a cut at 57 leaves
  // its last link's cost incomplete.
  cut.resize(57);
  const Case cases[] = {
      {"path.dat", cut, false, "--graph",
       "path.dat is damaged: the file ends inside waypoint record 1 (byte 57 of 60 expected)", 57},
      {"path.dat",
       {},
       false,
       "--graph",
       "path.dat is damaged: the file ends inside the waypoint count (byte 0 of 4 expected)",
       0},
      {"obs.dat", Hex("02000000 0a000000 14000000 1e000000 28000000"), false, "--obstacles",
       "obs.dat is damaged: the file ends inside obstacle record 1 (byte 20 of 36 expected)", 20},
      {"nothere.dat", {}, true, "--graph", "nothere.dat is missing", -1},
      {"nothere.dat", {}, true, "--obstacles", "nothere.dat is missing", -1},
  };
  for (const Case& c : cases) {
    // Clears what an earlier row left under the same name. Removing a file that does not exist is
    // not an error here.
    std::filesystem::remove(Path(c.file));
    if (!c.missing) WriteBytes(Path(c.file), c.bytes);
    const ToolResult text = Run({"info", c.option, c.file});
    EXPECT_EQ(text.status, 1) << c.message << "\n" << text;
    EXPECT_EQ(text.err, "quorvane-cli: " + c.message + "\n");
    if (c.missing) {
      EXPECT_EQ(text.out, std::string(c.file) + ": missing\n");
    } else {
      // The standard output puts the offset before the reason, so the reason is cut from the
      // message after its first ": ". For the first row this gives "path.dat: damaged at byte 57:
      // the file ends inside waypoint record 1 (byte 57 of 60 expected)".
      EXPECT_EQ(text.out, std::string(c.file) + ": damaged at byte " + std::to_string(c.offset) +
                              ": " + c.message.substr(c.message.find(": ") + 2) + "\n");
    }
    const ToolResult json = Run({"info", c.option, c.file, "--json"});
    EXPECT_EQ(json.status, 1) << c.message;
    const nlohmann::json j = ParseJson(json.out);
    // The JSON key follows the option that named the file. The reference points into j, which must
    // outlive it.
    const nlohmann::json& part = j[std::string(c.option) == "--graph" ? "graph" : "obstacles"];
    EXPECT_EQ(part["status"], c.missing ? "missing" : "damaged") << c.message;
    EXPECT_EQ(part["message"], c.message);
    if (!c.missing) {
      EXPECT_EQ(part["offset"], c.offset) << c.message;
    }
  }
}

TEST_F(Info, ListsEveryLinkWhoseTargetHasNoRecord) {
  // Record 0 (id 1): links to 5 (none) and 2; record 1 (id 2): to 1; record 2 (id 3): to 6 and
  // 7 (neither exists). Their target ids stand at bytes 24, 88 and 96.
  WriteBytes(Path("path.dat"), GraphBytes({{1, 0, 0, 0, {{5, 1}, {2, 1}}},
                                           {2, 10, 0, 0, {{1, 1}}},
                                           {3, 20, 0, 0, {{6, 1}, {7, 1}}}}));
  const ToolResult text = Run({"info", "--graph", "path.dat"});
  EXPECT_EQ(text.status, 1) << text;
  const std::string first =
      "link 0 of waypoint record 0 at byte 24 leads to file id 5, which no waypoint record has";
  // The error output carries only the first bad link; the full list goes to standard output.
  EXPECT_EQ(text.err, "quorvane-cli: path.dat is damaged: " + first + "\n");
  EXPECT_EQ(text.out,
            "path.dat: damaged at byte 24: " + first +
                "\n"
                "  links whose target has no record (3):\n"
                "    " +
                first +
                "\n"
                "    link 0 of waypoint record 2 at byte 88 leads to file id 6, which no waypoint "
                "record has\n"
                "    link 1 of waypoint record 2 at byte 96 leads to file id 7, which no waypoint "
                "record has\n");

  const ToolResult json = Run({"info", "--graph", "path.dat", "--json"});
  const nlohmann::json j = ParseJson(json.out)["graph"];
  EXPECT_EQ(j["offset"], 24);
  // Must stop the test on a mismatch, since the loop indexes three entries.
  ASSERT_EQ(j["dangling_links"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // A record has 20 bytes before its links and each link takes 8. Record 0 starts at 4, so its
    // links stand at 24 and 32; record 1 fills 40 to 67; record 2 starts at 68, so its links stand
    // at 88 and 96.
    const std::int64_t offsets[] = {24, 88, 96};
    const std::int32_t targets[] = {5, 6, 7};
    EXPECT_EQ(j["dangling_links"][i]["offset"], offsets[i]);
    EXPECT_EQ(j["dangling_links"][i]["target"], targets[i]);
  }
  EXPECT_EQ(j["dangling_links_complete"], true);
}

TEST_F(Info, TheListOfLinksLeadingNowhereStopsAtItsLimit) {
  // One link more than the limit, all to an id without a record, so exactly one is left out and
  // moreDangling has to be set.
  std::vector<TestLink> links(kMaxDanglingLinks + 1, TestLink{99, 1.0f});
  WriteBytes(Path("path.dat"), GraphBytes({{1, 0, 0, 0, links}}));
  // Calls the check directly, without the command line, to read the report's fields.
  const GraphReport report = CheckGraphFile(Path("path.dat"));
  EXPECT_EQ(report.result.status, FileStatus::Damaged);
  ASSERT_EQ(report.dangling.size(), kMaxDanglingLinks);
  EXPECT_TRUE(report.moreDangling);
  EXPECT_EQ(report.dangling.front().offset, 24);
  // The kept links are the first ones in file order, 8 bytes apart from byte 24: index 2 would
  // stand at 40, and the last kept index is the limit minus one.
  EXPECT_EQ(report.dangling.back().offset,
            24 + 8 * static_cast<std::int64_t>(kMaxDanglingLinks - 1));
  EXPECT_EQ(report.dangling.back().target, 99);
}

}  // namespace
