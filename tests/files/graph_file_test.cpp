/*
 * Checks the waypoint graph file against exact bytes, in both directions. Tests build a graph with
 * Place and Connect or spell a file out in hex, then pass it through WriteGraphFile and
 * ReadGraphFile, or through ReadGraphRecords and ApplyGraphRecords, the two halves of a load. Ids
 * in a file only tie links to records: a load numbers the waypoints afresh from the graph's nextId
 * and moves the links over to the new ids. A refused file must leave the graph and its nextId as
 * they were, so tests set nextId to a value that would show a change.
 */
#include "files/graph_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "tests/files/file_test_support.h"

namespace {

// One link as it can be compared: id, target id and cost.
struct LinkView {
  std::int32_t id;
  std::int32_t targetId;
  float cost;
  bool operator==(const LinkView&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints links in words when a comparison
// fails.
std::ostream& operator<<(std::ostream& out, const LinkView& l) {
  return out << "{link " << l.id << " to " << l.targetId << ", cost " << l.cost << "}";
}

// Keeps the order of the links, since the file order matters to the tests. Each link is also
// checked for agreement between its pointer and its targetId; the null test keeps a broken link
// from crashing the run, so it is reported and still listed.
std::vector<LinkView> Links(const Waypoint& w) {
  std::vector<LinkView> links;
  for (const auto& l : w.links.items) {
    EXPECT_NE(l->target, nullptr);
    if (l->target != nullptr) {
      EXPECT_EQ(l->target->id, l->targetId);
    }
    links.push_back({l->id, l->targetId, l->cost});
  }
  return links;
}

// A waypoint with the given id, appended without links.
Waypoint* Place(WaypointGraph& graph, std::int32_t id, Vec3 position) {
  // Create takes the id from nextId, so setting it first is what gives the waypoint the wanted id,
  // gaps included, such as 7 and then 9.
  graph.nextId = id;
  Waypoint* w = graph.Create();
  w->position = position;
  return w;
}

// Makes a one-way link; a pair linked both ways needs two calls. The pointer and the id are both
// set because Links expects them to agree, and the cost is whatever the caller says, not a
// measured distance.
void Connect(Waypoint* from, Waypoint* to, float cost) {
  Link* link = from->links.Create();
  link->target = to;
  link->targetId = to->id;
  link->cost = cost;
}

// Little-endian: a count of 2, then two records of 28 bytes. A record holds id, x, y, z and link
// count (20 bytes), then 8 bytes per link, target id and cost. Here 7 at (100, 0, 50) and 9 at
// (200, 0, 50) link to each other at cost 100, and 4 + 28 + 28 makes 60 bytes.
const char* const kTwoWaypoints =
    "02 00 00 00"
    "07 00 00 00 00 00 C8 42 00 00 00 00 00 00 48 42 01 00 00 00 09 00 00 00 00 00 C8 42"
    "09 00 00 00 00 00 48 43 00 00 00 00 00 00 48 42 01 00 00 00 07 00 00 00 00 00 C8 42";

class GraphFileTest : public ::testing::Test {
 protected:
  // Returns the bytes read back from disk, so comparisons cover what was really written. It uses
  // EXPECT because the ASSERT macros only work in functions returning void.
  std::vector<std::uint8_t> Save(const WaypointGraph& g) {
    const FileResult result = WriteGraphFile(g, file);
    EXPECT_EQ(result.status, FileStatus::Ok) << result.message;
    return ReadBytes(file);
  }
  // Loads the file into the fixture's graph; expects it to succeed.
  void Load() {
    // A failed ASSERT leaves only Load, not the calling test, which is why callers check the
    // number of items before they index into them.
    const FileResult result = ReadGraphFile(graph, file);
    ASSERT_EQ(result.status, FileStatus::Ok) << result.message;
  }
  // Expects the file to be refused with the graph as it was: empty, nextId untouched.
  void ExpectRefused(std::int64_t offset, const std::string& reason) {
    // Neither 0 nor a count that follows from the file, so both a reset and an advance of nextId
    // would show.
    graph.nextId = 4;
    const FileResult result = ReadGraphFile(graph, file);
    EXPECT_EQ(result.status, FileStatus::Damaged);
    EXPECT_EQ(result.offset, offset);
    EXPECT_EQ(result.message, file + " is damaged: " + reason);
    EXPECT_TRUE(graph.items.empty());
    EXPECT_EQ(graph.nextId, 4);
  }

  // Members are built in this order and destroyed in reverse: file needs folder, and graph is
  // built on obstacles, so neither pair may be swapped.
  TestFolder folder;
  const std::string file = folder / "path.dat";
  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
};

TEST_F(GraphFileTest, AnEmptyGraphIsFourZeroBytesAndLoadsNothing) {
  EXPECT_EQ(Save(graph), Hex("00 00 00 00"));
  // With no waypoints to number, the load must use up no id: nextId stays 9.
  graph.nextId = 9;
  Load();
  EXPECT_TRUE(graph.items.empty());
  EXPECT_EQ(graph.nextId, 9);
}

TEST_F(GraphFileTest, OneWaypointWithoutLinksIsTwentyFourBytes) {
  Place(graph, 3, {100, 0, 50});
  EXPECT_EQ(Save(graph),
            Hex("01 00 00 00 03 00 00 00 00 00 C8 42 00 00 00 00 00 00 48 42 00 00 00 00"));
}

// File ids 7 and 9 become 4 and 5 because loaded counts from 4, and nextId ends at 6. The link
// targets follow, so the waypoint once called 7 now links to 5. Link ids are counted per waypoint,
// so both links have id 0.
TEST_F(GraphFileTest, TwoLinkedWaypointsAreSixtyBytesAndLoadWithFreshIds) {
  Waypoint* a = Place(graph, 7, {100, 0, 50});
  Waypoint* b = Place(graph, 9, {200, 0, 50});
  Connect(a, b, 100);
  Connect(b, a, 100);
  ASSERT_EQ(Save(graph), Hex(kTwoWaypoints));

  ObstacleSet none;
  WaypointGraph loaded{none};
  loaded.nextId = 4;
  ASSERT_EQ(ReadGraphFile(loaded, file).status, FileStatus::Ok);
  ASSERT_EQ(loaded.items.size(), 2u);
  const Waypoint& w4 = *loaded.items[0];
  const Waypoint& w5 = *loaded.items[1];
  EXPECT_EQ(w4.id, 4);
  EXPECT_EQ(w5.id, 5);
  EXPECT_EQ(w4.position.x, 100);
  EXPECT_EQ(w4.position.y, 0);
  EXPECT_EQ(w4.position.z, 50);
  EXPECT_EQ(w5.position.x, 200);
  EXPECT_EQ(Links(w4), (std::vector<LinkView>{{0, 5, 100}}));
  EXPECT_EQ(Links(w5), (std::vector<LinkView>{{0, 4, 100}}));
  EXPECT_EQ(w4.links.items[0]->target, &w5);
  EXPECT_EQ(w5.links.items[0]->target, &w4);
  EXPECT_EQ(loaded.nextId, 6);
}

TEST_F(GraphFileTest, LoadedLinksAreNotTestedAgainstTheObstacles) {
  WriteBytes(file, Hex(kTwoWaypoints));
  // Two points make one segment from (150, 0) to (150, 100), with z of the graph as its second
  // coordinate. The link runs along z = 50 from x = 100 to x = 200 and crosses it at (150, 50),
  // yet both directions must survive the load.
  obstacles.PlaceSegmentPoint(150, 0);
  obstacles.PlaceSegmentPoint(150, 100);  // between the two waypoints
  Load();
  ASSERT_EQ(graph.items.size(), 2u);
  EXPECT_EQ(Links(*graph.items[0]), (std::vector<LinkView>{{0, 1, 100}}));
  EXPECT_EQ(Links(*graph.items[1]), (std::vector<LinkView>{{0, 0, 100}}));
  EXPECT_EQ(obstacles.items.size(), 1u);
}

TEST_F(GraphFileTest, ASaveAndLoadGivesTheSameGraphWithNewIds) {
  obstacles.PlaceSegmentPoint(150, 0);
  obstacles.PlaceSegmentPoint(150, 140);
  for (int i = 0; i < 9; ++i) {
    // A 3 by 3 grid, 100 apart in x and 70 in z, on both sides of the wall at x = 150. The 0.25
    // shows that fractions are kept; it is exact in a float. Point 4, rebuilt below, is the middle
    // one at (100.25, 70).
    graph.AddWaypoint({static_cast<float>(i % 3 * 100) + 0.25f, 0, static_cast<float>(i / 3 * 70)});
  }
  graph.RebuildLinks(graph.items[4].get());  // link ids no longer start at 0 there
  Save(graph);

  ObstacleSet none;
  WaypointGraph loaded{none};
  loaded.nextId = 100;
  ASSERT_EQ(ReadGraphFile(loaded, file).status, FileStatus::Ok);
  ASSERT_EQ(loaded.items.size(), graph.items.size());
  for (std::size_t i = 0; i < graph.items.size(); ++i) {
    const Waypoint& before = *graph.items[i];
    const Waypoint& after = *loaded.items[i];
    // The source counted its ids from 0 in steps of one, so old and new ids differ by exactly 100.
    // The target check below relies on this too.
    EXPECT_EQ(after.id, 100 + static_cast<std::int32_t>(i));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(after.position.x),
              std::bit_cast<std::uint32_t>(before.position.x));
    EXPECT_EQ(after.position.z, before.position.z);
    ASSERT_EQ(after.links.items.size(), before.links.items.size()) << i;
    for (std::size_t j = 0; j < before.links.items.size(); ++j) {
      const Link& l = *after.links.items[j];
      EXPECT_EQ(l.id, static_cast<std::int32_t>(j));  // 0, 1, 2, ... in file order
      EXPECT_EQ(l.target->id - 100, before.links.items[j]->targetId) << i << "/" << j;
      EXPECT_EQ(l.targetId, l.target->id);
      EXPECT_EQ(l.cost, before.links.items[j]->cost);
    }
    // The counter must stand just past the loaded links, so that a link added later gets an unused
    // id.
    EXPECT_EQ(after.links.nextId, static_cast<std::int32_t>(after.links.items.size()));
  }
  EXPECT_EQ(loaded.nextId, 109);
}

TEST_F(GraphFileTest, PositionsAndCostsAreTakenBitForBit) {
  const float values[] = {
      std::bit_cast<float>(0x7FC01234u),  // a NaN with a payload
      std::bit_cast<float>(0xFF800001u),  // a signalling NaN
      -0.0f,
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::max(),
      0.1f,
  };
  // Bits are compared because == would mislead here: a NaN is unequal even to itself, while -0.0
  // equals 0.0. One waypoint linked to itself carries the value in all four float fields of the
  // file.
  for (float v : values) {
    ObstacleSet none;
    WaypointGraph source{none};
    Waypoint* a = Place(source, 0, {v, v, v});
    Connect(a, a, v);
    Save(source);
    ObstacleSet none2;
    WaypointGraph loaded{none2};
    ASSERT_EQ(ReadGraphFile(loaded, file).status, FileStatus::Ok);
    const Waypoint& w = *loaded.items[0];
    const auto bits = std::bit_cast<std::uint32_t>(v);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(w.position.x), bits);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(w.position.y), bits);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(w.position.z), bits);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(w.links.items[0]->cost), bits);
    EXPECT_EQ(w.links.items[0]->target, &w);
  }
}

// The records get new ids 0, 1 and 2. File id 5 stands for the second of them, so both links lead
// to id 1, even that of the first record, which seems to name itself. The costs 2 and 4 tell the
// links apart.
TEST_F(GraphFileTest, ADuplicateFileIdLeadsToTheLaterRecord) {
  // Records: id 5 linking to 5, id 5 again, id 2 linking to 5.
  WriteBytes(
      file,
      Hex("03 00 00 00"
          "05 00 00 00 00 00 80 3F 00 00 00 00 00 00 00 00 01 00 00 00 05 00 00 00 00 00 00 40"
          "05 00 00 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00 00"
          "02 00 00 00 00 00 40 40 00 00 00 00 00 00 00 00 01 00 00 00 05 00 00 00 00 00 80 40"));
  Load();
  ASSERT_EQ(graph.items.size(), 3u);
  EXPECT_EQ(Links(*graph.items[0]), (std::vector<LinkView>{{0, 1, 2.0f}}));
  EXPECT_TRUE(graph.items[1]->links.items.empty());
  EXPECT_EQ(Links(*graph.items[2]), (std::vector<LinkView>{{0, 1, 4.0f}}));
  EXPECT_EQ(graph.items[1]->position.x, 2.0f);
}

TEST_F(GraphFileTest, CountsOfZeroOrBelowGiveNothingAndTrailingBytesAreIgnored) {
  struct Case {
    const char* bytes;
    std::size_t waypoints;
    const char* what;
  };
  // Counts are signed: FB FF FF FF is -5, FD FF FF FF is -3 and 00 00 00 80 is -2^31. Read as
  // unsigned they would ask for billions of entries and the file would be refused.
  const Case cases[] = {
      {"00 00 00 00 01 02 03", 0, "no waypoints, trailing bytes"},
      {"FB FF FF FF 01 00 00 00", 0, "a negative waypoint count"},
      {"00 00 00 80", 0, "the smallest count"},
      {"01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FD FF FF FF", 1,
       "a negative link count: the record is 20 bytes"},
      {"01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 AA BB", 1,
       "the smallest link count, trailing bytes"},
  };
  for (const Case& c : cases) {
    WriteBytes(file, Hex(c.bytes));
    ObstacleSet none;
    WaypointGraph g{none};
    const FileResult result = ReadGraphFile(g, file);
    EXPECT_EQ(result.status, FileStatus::Ok) << c.what << ": " << result.message;
    ASSERT_EQ(g.items.size(), c.waypoints) << c.what;
    for (const auto& w : g.items) EXPECT_TRUE(w->links.items.empty()) << c.what;
  }
}

TEST_F(GraphFileTest, EveryTruncationIsRefusedAndTheGraphIsUnchanged) {
  ObstacleSet none;
  WaypointGraph source{none};
  Waypoint* a = Place(source, 0, {1, 2, 3});
  Waypoint* b = Place(source, 1, {4, 5, 6});
  Place(source, 2, {7, 8, 9});
  Waypoint* d = Place(source, 3, {10, 11, 12});
  Connect(a, b, 1);
  Connect(a, d, 2);
  Connect(d, a, 3);
  const std::vector<std::uint8_t> whole = Save(source);
  // The count, then a with two links (20 + 16), b and the third waypoint without links, and d with
  // one (20 + 8): 108 bytes, so the cuts fall in records with and without links.
  ASSERT_EQ(whole.size(), 4u + 36 + 20 + 20 + 28);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    WriteBytes(file,
               std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    graph.nextId = 4;
    const FileResult result = ReadGraphFile(graph, file);
    EXPECT_EQ(result.status, FileStatus::Damaged) << cut;
    EXPECT_EQ(result.offset, static_cast<std::int64_t>(cut));
    EXPECT_TRUE(graph.items.empty()) << cut;
    EXPECT_EQ(graph.nextId, 4) << cut;
  }
}

TEST_F(GraphFileTest, ADamagedFileSaysWhereItEnds) {
  const std::vector<std::uint8_t> whole = Hex(kTwoWaypoints);
  struct Case {
    std::size_t cut;
    const char* reason;
  };
  // The expected end grows as more is known. Up to byte 23 only the fixed 20 bytes of record 0 can
  // be asked for, 4 + 20 = 24; from byte 24 on its link count of 1 is known and the end moves to
  // 32. Record 1 likewise goes from 52 to 60.
  const Case cases[] = {
      {0, "the file ends inside the waypoint count (byte 0 of 4 expected)"},
      {3, "the file ends inside the waypoint count (byte 3 of 4 expected)"},
      {4, "the file ends inside waypoint record 0 (byte 4 of 24 expected)"},
      {23, "the file ends inside waypoint record 0 (byte 23 of 24 expected)"},
      {24, "the file ends inside waypoint record 0 (byte 24 of 32 expected)"},
      {31, "the file ends inside waypoint record 0 (byte 31 of 32 expected)"},
      {32, "the file ends inside waypoint record 1 (byte 32 of 52 expected)"},
      {57, "the file ends inside waypoint record 1 (byte 57 of 60 expected)"},
  };
  for (const Case& c : cases) {
    WriteBytes(file,
               std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(c.cut)));
    ExpectRefused(static_cast<std::int64_t>(c.cut), c.reason);
  }
}

TEST_F(GraphFileTest, CountsFarBeyondTheFileAreRefused) {
  WriteBytes(file, Hex("FF FF FF 7F"));
  ExpectRefused(4, "the file ends inside waypoint record 0 (byte 4 of 24 expected)");
  WriteBytes(file, Hex("01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF 7F"));
  // 24 + 8 * 2147483647 = 17179869200, which does not fit in 32 bits, so the size must be worked
  // out in 64.
  ExpectRefused(24, "the file ends inside waypoint record 0 (byte 24 of 17179869200 expected)");
}

TEST_F(GraphFileTest, ALinkToAnUnknownFileIdRefusesTheWholeFile) {
  // The second record's link names file id 12; no record has it.
  WriteBytes(
      file,
      Hex("02 00 00 00"
          "00 00 00 00 00 00 C8 42 00 00 00 00 00 00 48 42 01 00 00 00 09 00 00 00 00 00 C8 42"
          "09 00 00 00 00 00 48 43 00 00 00 00 00 00 48 42 02 00 00 00 00 00 00 00 00 00 C8 42"
          "0C 00 00 00 00 00 C8 42"));
  // Record 1 starts at byte 32 and its links at 52, so link 1 is at 60. The offset is that of the
  // bad link, not the end of the file at 68.
  ExpectRefused(
      60,
      "link 1 of waypoint record 1 at byte 60 leads to file id 12, which no waypoint record has");
  // Also when the graph counts from 0, where a missing entry would have read as id 0.
  graph.nextId = 0;
  std::vector<WaypointRecord> records;
  EXPECT_EQ(ReadGraphRecords(file, records).status, FileStatus::Damaged);
  EXPECT_TRUE(records.empty());
}

TEST_F(GraphFileTest, AMissingFileChangesNothingAndSaysSo) {
  graph.nextId = 4;
  const FileResult result = ReadGraphFile(graph, file);
  EXPECT_EQ(result.status, FileStatus::Missing);
  EXPECT_EQ(result.message, file + " is missing");
  // No byte is to blame when there is no file, hence -1.
  EXPECT_EQ(result.offset, -1);
  EXPECT_TRUE(graph.items.empty());
  EXPECT_EQ(graph.nextId, 4);
}

// Records still carry the ids of the file; new ids are given out only by ApplyGraphRecords, so
// reading alone must not touch a graph.
TEST_F(GraphFileTest, RecordsAreReadFirstAndAppliedLater) {
  WriteBytes(file, Hex(kTwoWaypoints));
  std::vector<WaypointRecord> records;
  ASSERT_EQ(ReadGraphRecords(file, records).status, FileStatus::Ok);
  EXPECT_TRUE(graph.items.empty());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].fileId, 7);
  EXPECT_EQ(records[1].position.x, 200);
  ASSERT_EQ(records[1].links.size(), 1u);
  EXPECT_EQ(records[1].links[0].targetFileId, 7);
  EXPECT_EQ(records[1].links[0].cost, 100);

  graph.nextId = 7;
  ApplyGraphRecords(graph, records);
  std::vector<std::uint8_t> saved = GraphFileBytes(graph);
  // Saved again: the same bytes but for the new ids 7 and 8 in place of 7 and 9.
  std::vector<std::uint8_t> expected = Hex(kTwoWaypoints);
  // Byte 24 is the target of the first record's link, byte 32 the id of the second record. Both
  // were 9; the first waypoint happens to get 7 again, so the other bytes stay.
  expected[24] = 8;
  expected[32] = 8;
  EXPECT_EQ(saved, expected);
}

}  // namespace
