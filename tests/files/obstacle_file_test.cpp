/*
 * Checks the obstacle file: a count followed by 16 bytes per obstacle, its four coordinates as
 * signed 32-bit integers. Tests fill an ObstacleSet with Add or PlaceSegmentPoint, save it and
 * compare bytes, or write bytes and compare the loaded set through AllEnds and Ids. Ids are not in
 * the file, so a load appends obstacles numbered from the set's nextId. Reading into records and
 * applying them are separate steps, and a file that fails in the first must leave the set alone.
 */
#include "files/obstacle_file.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/files/file_test_support.h"

namespace {

// The coordinates without the id, so sets numbered differently can still be compared.
struct Ends {
  float x1, y1, x2, y2;
  bool operator==(const Ends&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ends& e) {
  return out << "(" << e.x1 << ", " << e.y1 << ")-(" << e.x2 << ", " << e.y2 << ")";
}

std::vector<Ends> AllEnds(const ObstacleSet& set) {
  std::vector<Ends> ends;
  for (const auto& o : set.items) ends.push_back({o->x1, o->y1, o->x2, o->y2});
  return ends;
}

std::vector<std::int32_t> Ids(const ObstacleSet& set) {
  std::vector<std::int32_t> ids;
  for (const auto& o : set.items) ids.push_back(o->id);
  return ids;
}

// Appends a complete obstacle in one call, where PlaceSegmentPoint would need two. With -1, -1 as
// the second end it makes an open one.
void Add(ObstacleSet& set, float x1, float y1, float x2, float y2) {
  // The assignment replaces the whole obstacle, so the id that Create gave has to be passed back
  // in.
  Obstacle* o = set.Create();
  *o = Obstacle{o->id, x1, y1, x2, y2};
}

class ObstacleFileTest : public ::testing::Test {
 protected:
  std::vector<std::uint8_t> Save(const ObstacleSet& set) {
    const FileResult result = WriteObstacleFile(set, file);
    EXPECT_EQ(result.status, FileStatus::Ok) << result.message;
    // An empty message tells a plain success from a save that worked but has something to report,
    // such as one written in place.
    EXPECT_EQ(result.message, "");
    return ReadBytes(file);
  }

  TestFolder folder;
  const std::string file = folder / "obs.dat";
};

TEST_F(ObstacleFileTest, AnEmptySetIsFourZeroBytesAndLoadsNothing) {
  ObstacleSet set;
  EXPECT_EQ(Save(set), Hex("00 00 00 00"));
  ObstacleSet loaded;
  loaded.nextId = 3;
  const FileResult result = ReadObstacleFile(loaded, file);
  EXPECT_EQ(result.status, FileStatus::Ok);
  EXPECT_TRUE(loaded.items.empty());
  EXPECT_EQ(loaded.nextId, 3);
}

TEST_F(ObstacleFileTest, OneObstacleIsTwentyBytes) {
  ObstacleSet set;
  Add(set, 10, 20, 30, 40);
  // 0A, 14, 1E and 28 are 10, 20, 30 and 40, lowest byte first; 4 + 16 = 20 bytes.
  EXPECT_EQ(Save(set), Hex("01 00 00 00 0A 00 00 00 14 00 00 00 1E 00 00 00 28 00 00 00"));
}

TEST_F(ObstacleFileTest, AnOpenObstacleComesBackOpenAndCanBeCompleted) {
  ObstacleSet set;
  Add(set, 10, 20, 30, 40);
  // The obstacle before is complete, so this point starts a new one, whose second end stays at
  // (-1, -1) until another point is placed. The file has no flag for it: the two -1 values, FF FF
  // FF FF each, are all that marks it open.
  set.PlaceSegmentPoint(5, 6);
  EXPECT_EQ(Save(set), Hex("02 00 00 00 0A 00 00 00 14 00 00 00 1E 00 00 00 28 00 00 00"
                           "05 00 00 00 06 00 00 00 FF FF FF FF FF FF FF FF"));
  ObstacleSet loaded;
  ASSERT_EQ(ReadObstacleFile(loaded, file).status, FileStatus::Ok);
  EXPECT_EQ(AllEnds(loaded), (std::vector<Ends>{{10, 20, 30, 40}, {5, 6, -1, -1}}));
  EXPECT_TRUE(loaded.items.back()->IsOpen());
  // Must fill in the second end of the loaded obstacle, not start a third.
  loaded.PlaceSegmentPoint(7, 8);
  EXPECT_EQ(AllEnds(loaded).back(), (Ends{5, 6, 7, 8}));
}

// The fraction is dropped, not rounded: 12.9 gives 12, -2.7 gives -2 and -0.5 gives 0. Values past
// the integer range stop at its ends, 2^31 - 1 and -2^31, and NaN becomes 0. A bare cast would not
// do, since C++ leaves it undefined for such values.
TEST_F(ObstacleFileTest, CoordinatesAreCutTowardZero) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    const char* bytes;
  };
  const Case cases[] = {
      {12.9f, "0C 00 00 00"},  {-2.7f, "FE FF FF FF"}, {-0.5f, "00 00 00 00"},
      {0.999f, "00 00 00 00"}, {-1.0f, "FF FF FF FF"}, {nan, "00 00 00 00"},
      {3e9f, "FF FF FF 7F"},   {-3e9f, "00 00 00 80"}, {inf, "FF FF FF 7F"},
      {-inf, "00 00 00 80"},
  };
  for (const Case& c : cases) {
    ObstacleSet set;
    // The value goes into the first and the last coordinate, bytes 4 to 7 and 16 to 19 of the
    // file, so both ends of the record are checked.
    Add(set, c.value, 0, 0, c.value);
    const std::vector<std::uint8_t> bytes = Save(set);
    const std::vector<std::uint8_t> expected = Hex(c.bytes);
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 8), expected) << c.value;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 16, bytes.end()), expected) << c.value;
  }
}

TEST_F(ObstacleFileTest, LoadingAppendsWithIdsFromTheSet) {
  WriteBytes(file, Hex("03 00 00 00"
                       "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"
                       "F6 FF FF FF 00 00 00 00 01 00 00 01 FF FF FF 7F"
                       "00 00 00 80 05 00 00 00 FF FF FF FF FF FF FF FF"));
  ObstacleSet set;
  Add(set, 100, 100, 200, 200);
  // The one obstacle present has id 0. The jump to 5 shows that new ids come from nextId and not
  // from the number of items: the three records get 5, 6 and 7.
  set.nextId = 5;
  ASSERT_EQ(ReadObstacleFile(set, file).status, FileStatus::Ok);
  EXPECT_EQ(Ids(set), (std::vector<std::int32_t>{0, 5, 6, 7}));
  EXPECT_EQ(set.nextId, 8);
  // 16777217 and 2^31 - 1 become the nearest floats.
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{100, 100, 200, 200},
                                             {1, 2, 3, 4},
                                             {-10, 0, 16777216.0f, 2147483648.0f},
                                             {-2147483648.0f, 5, -1, -1}}));

  // The same file again adds its obstacles again.
  ASSERT_EQ(ReadObstacleFile(set, file).status, FileStatus::Ok);
  // Nothing is matched against what is there: the second load continues with 8, 9 and 10, and the
  // set holds seven obstacles.
  EXPECT_EQ(Ids(set), (std::vector<std::int32_t>{0, 5, 6, 7, 8, 9, 10}));
}

TEST_F(ObstacleFileTest, CountsOfZeroOrBelowAddNothingAndTrailingBytesAreIgnored) {
  // The last entry has a full record after a count of -2^31; the count decides, so the record is
  // not read.
  const char* files[] = {
      "00 00 00 00",
      "00 00 00 00 01 02 03",
      "FF FF FF FF",
      "00 00 00 80 0A 00 00 00 14 00 00 00 1E 00 00 00 28 00 00 00",
  };
  for (const char* bytes : files) {
    WriteBytes(file, Hex(bytes));
    ObstacleSet set;
    const FileResult result = ReadObstacleFile(set, file);
    EXPECT_EQ(result.status, FileStatus::Ok) << bytes;
    EXPECT_TRUE(set.items.empty()) << bytes;
    EXPECT_EQ(set.nextId, 0) << bytes;
  }
  WriteBytes(file, Hex("01 00 00 00 0A 00 00 00 14 00 00 00 1E 00 00 00 28 00 00 00 99 99"));
  ObstacleSet set;
  ASSERT_EQ(ReadObstacleFile(set, file).status, FileStatus::Ok);
  EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{10, 20, 30, 40}}));
}

TEST_F(ObstacleFileTest, EveryTruncationIsRefusedAndTheSetIsUnchanged) {
  ObstacleSet source;
  Add(source, 1, 2, 3, 4);
  Add(source, 5, 6, 7, 8);
  Add(source, 9, 10, -1, -1);
  const std::vector<std::uint8_t> whole = Save(source);
  ASSERT_EQ(whole.size(), 52u);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    WriteBytes(file,
               std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    ObstacleSet set;
    // An obstacle already in the set shows that a refusal neither adds to it nor clears it. It
    // took id 0, so nextId has to stay 1.
    Add(set, 50, 60, 70, 80);
    const FileResult result = ReadObstacleFile(set, file);
    EXPECT_EQ(result.status, FileStatus::Damaged) << cut;
    EXPECT_EQ(result.offset, static_cast<std::int64_t>(cut));
    EXPECT_EQ(AllEnds(set), (std::vector<Ends>{{50, 60, 70, 80}})) << cut;
    EXPECT_EQ(set.nextId, 1) << cut;
  }
}

TEST_F(ObstacleFileTest, ADamagedFileSaysWhereItEnds) {
  struct Case {
    const char* bytes;
    std::int64_t offset;
    const char* reason;
  };
  // Records have a fixed size, so record n should end at 4 + 16 * (n + 1): 20 for record 0 and 36
  // for record 1. The huge count in the last case is not itself the complaint; the message names
  // the first record that is cut short.
  const Case cases[] = {
      {"", 0, "the file ends inside the obstacle count (byte 0 of 4 expected)"},
      {"01 00", 2, "the file ends inside the obstacle count (byte 2 of 4 expected)"},
      {"01 00 00 00", 4, "the file ends inside obstacle record 0 (byte 4 of 20 expected)"},
      {"02 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05", 21,
       "the file ends inside obstacle record 1 (byte 21 of 36 expected)"},
      {"FF FF FF 7F 01 00 00 00", 8,
       "the file ends inside obstacle record 0 (byte 8 of 20 expected)"},
  };
  for (const Case& c : cases) {
    WriteBytes(file, Hex(c.bytes));
    // Starts with a leftover record to show that a failed read empties the list, so a caller
    // cannot apply stale records by mistake.
    std::vector<ObstacleRecord> records = {{1, 1, 1, 1}};
    const FileResult result = ReadObstacleRecords(file, records);
    EXPECT_EQ(result.status, FileStatus::Damaged) << c.bytes;
    EXPECT_EQ(result.offset, c.offset) << c.bytes;
    EXPECT_EQ(result.message, file + " is damaged: " + c.reason);
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(result.Succeeded());
  }
}

TEST_F(ObstacleFileTest, AMissingFileAddsNothingAndSaysSo) {
  ObstacleSet set;
  Add(set, 1, 2, 3, 4);
  const FileResult result = ReadObstacleFile(set, file);
  EXPECT_EQ(result.status, FileStatus::Missing);
  EXPECT_EQ(result.message, file + " is missing");
  EXPECT_EQ(set.items.size(), 1u);
}

// The path exists, so this is neither Missing nor Damaged: reading it fails, and the message ends
// with the system's own text for the error.
TEST_F(ObstacleFileTest, AFolderInPlaceOfTheFileCannotBeRead) {
  std::filesystem::create_directory(file);
  ObstacleSet set;
  const FileResult result = ReadObstacleFile(set, file);
  EXPECT_EQ(result.status, FileStatus::FailedIo);
  EXPECT_EQ(result.message, "could not read " + file + ": Is a directory");
  EXPECT_TRUE(set.items.empty());
}

TEST_F(ObstacleFileTest, RecordsAreReadFirstAndAppliedLater) {
  ObstacleSet source;
  Add(source, 10, 20, 30, 40);
  Add(source, -5, -6, -7, -8);
  Save(source);
  std::vector<ObstacleRecord> records;
  ASSERT_EQ(ReadObstacleRecords(file, records).status, FileStatus::Ok);
  EXPECT_EQ(records, (std::vector<ObstacleRecord>{{10, 20, 30, 40}, {-5, -6, -7, -8}}));
  ObstacleSet set;
  ApplyObstacleRecords(set, records);
  EXPECT_EQ(AllEnds(set), AllEnds(source));
  // Whole numbers this small survive the trip from float to integer and back, so the set built
  // from the records gives the very bytes that were read.
  EXPECT_EQ(ObstacleFileBytes(set), ReadBytes(file));
}

}  // namespace
