// Counts that promise far more than the file holds must be refused before memory is taken for
// them. This program replaces the global allocation functions to see the largest request.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "files/graph_file.h"
#include "files/obstacle_file.h"
#include "tests/files/file_test_support.h"

namespace {

std::size_t largestRequest = 0;

void* Allocate(std::size_t size) {
  if (size > largestRequest) largestRequest = size;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The largest single allocation made while reading bytes as both kinds of file.
std::size_t LargestRequestWhileParsing(const std::vector<std::uint8_t>& bytes, FileStatus& graph,
                                       FileStatus& obstacles) {
  std::vector<WaypointRecord> waypoints;
  std::vector<ObstacleRecord> records;
  waypoints.reserve(1);
  records.reserve(1);
  largestRequest = 0;
  graph = ParseGraphRecords(bytes, "path.dat", waypoints).status;
  obstacles = ParseObstacleRecords(bytes, "obs.dat", records).status;
  return largestRequest;
}

TEST(HugeCounts, AreRefusedWithoutABigAllocation) {
  struct Case {
    const char* bytes;
    FileStatus asObstacles;
  };
  const Case cases[] = {
      {"FF FF FF 7F", FileStatus::Damaged},
      {"FF FF FF 7F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       FileStatus::Damaged},
      // One waypoint claiming 2^31 - 1 links; as an obstacle file, one record.
      {"01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF 7F 01 00 00 00",
       FileStatus::Ok},
      {"00 00 00 40 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 40",
       FileStatus::Damaged},
  };
  for (const Case& c : cases) {
    const char* text = c.bytes;
    const std::vector<std::uint8_t> bytes = Hex(text);
    FileStatus graph = FileStatus::Ok;
    FileStatus obstacles = FileStatus::Ok;
    const std::size_t largest = LargestRequestWhileParsing(bytes, graph, obstacles);
    EXPECT_EQ(graph, FileStatus::Damaged) << text;
    EXPECT_EQ(obstacles, c.asObstacles) << text;
    // Messages and a record or two, nothing in proportion to the counts.
    EXPECT_LT(largest, 1024u) << text;
  }
}

TEST(HugeCounts, AFileIsReadWithMemoryInProportionToItsSize) {
  // 1000 waypoint records of 20 bytes and a count that says far more.
  std::vector<std::uint8_t> bytes = Hex("FF FF FF 7F");
  bytes.resize(4 + 1000 * 20, 0);
  FileStatus graph = FileStatus::Ok;
  FileStatus obstacles = FileStatus::Ok;
  const std::size_t largest = LargestRequestWhileParsing(bytes, graph, obstacles);
  EXPECT_EQ(graph, FileStatus::Damaged);
  EXPECT_EQ(obstacles, FileStatus::Damaged);
  EXPECT_LT(largest, 1000u * sizeof(WaypointRecord) + 1024u);
}

TEST(HugeCounts, ASparseFileIsReadWithoutACopyOfIt) {
  // Three gigabytes of zeros after a count of 0, and after one record of a count of 1.
  for (const char* head : {"00000000", "01000000 0a000000 14000000 1e000000 28000000"}) {
    TestFolder folder;
    const std::string path = folder / "file.dat";
    WriteBytes(path, Hex(head));
    ASSERT_EQ(::truncate(path.c_str(), std::int64_t{3} << 30), 0);
    StoredGraph graph;
    StoredObstacles obstacles;
    largestRequest = 0;
    const FileStatus asGraph = ReadStoredGraph(path, graph).status;
    const FileStatus asObstacles = ReadStoredObstacles(path, obstacles).status;
    EXPECT_LT(largestRequest, std::size_t{1} << 20) << head;
    EXPECT_EQ(asObstacles, FileStatus::Ok) << head;
    // As a graph, a count of 1 wants a waypoint record of (10, 20, 30, 40) with 0 links.
    EXPECT_EQ(asGraph, FileStatus::Ok) << head;
  }
}

}  // namespace
