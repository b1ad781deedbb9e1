// The graph file's reader and writer against the plain reference in files/reference/: the same
// bytes, and for sound and damaged files alike the same result (status, message, offset), the
// same records and the same waypoints and links after a read.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <random>

#include "files/file_layout.h"
#include "files/graph_file.h"
#include "files/reference/reference_graph_file.h"
#include "tests/files/file_test_support.h"

namespace {

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The same waypoints (ids, positions) with the same links (ids, targets by index, costs) and
// counters.
template <typename A, typename B>
::testing::AssertionResult SameGraph(const A& a, const B& b) {
  if (a.nextId != b.nextId || a.items.size() != b.items.size()) {
    return ::testing::AssertionFailure() << "graph sizes or counters differ";
  }
  auto indexOf = [](const auto& g, const Waypoint* w) {
    for (std::size_t i = 0; i < g.items.size(); ++i) {
      if (g.items[i].get() == w) return i;
    }
    return g.items.size();
  };
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const Waypoint& wa = *a.items[i];
    const Waypoint& wb = *b.items[i];
    if (wa.id != wb.id || !SameBits(wa.position.x, wb.position.x) ||
        !SameBits(wa.position.y, wb.position.y) || !SameBits(wa.position.z, wb.position.z) ||
        wa.links.nextId != wb.links.nextId || wa.links.items.size() != wb.links.items.size()) {
      return ::testing::AssertionFailure() << "waypoint " << i << " differs";
    }
    for (std::size_t j = 0; j < wa.links.items.size(); ++j) {
      const Link& la = *wa.links.items[j];
      const Link& lb = *wb.links.items[j];
      if (la.id != lb.id || la.targetId != lb.targetId || !SameBits(la.cost, lb.cost) ||
          indexOf(a, la.target) != indexOf(b, lb.target) || la.target->id != la.targetId) {
        return ::testing::AssertionFailure() << "waypoint " << i << ", link " << j << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameRecords(const std::vector<WaypointRecord>& a,
                                       const std::vector<WaypointRecord>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "record counts differ";
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].fileId != b[k].fileId || !SameBits(a[k].position.x, b[k].position.x) ||
        !SameBits(a[k].position.y, b[k].position.y) ||
        !SameBits(a[k].position.z, b[k].position.z) || a[k].links.size() != b[k].links.size()) {
      return ::testing::AssertionFailure() << "record " << k << " differs";
    }
    for (std::size_t j = 0; j < a[k].links.size(); ++j) {
      if (a[k].links[j].targetFileId != b[k].links[j].targetFileId ||
          !SameBits(a[k].links[j].cost, b[k].links[j].cost)) {
        return ::testing::AssertionFailure() << "record " << k << ", link " << j << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class GraphFileEquivalence : public ::testing::Test {
 protected:
  // Reads path with both readers into emptied graphs whose ids start at nextId and expects the
  // same outcome; returns the program's status.
  FileStatus ReadAlike(const std::string& path, std::int32_t nextId) {
    ObstacleSet none;
    ReferenceWaypointGraph reference{none};
    WaypointGraph fast{none};
    reference.nextId = nextId;
    fast.nextId = nextId;
    std::vector<WaypointRecord> referenceRecords;
    std::vector<WaypointRecord> records;
    const FileResult expected = ReferenceReadGraphFile(reference, path, &referenceRecords);
    const FileResult result = ReadGraphRecords(path, records);
    EXPECT_EQ(result.status, expected.status);
    EXPECT_EQ(result.message, expected.message);
    EXPECT_EQ(result.offset, expected.offset);
    EXPECT_TRUE(SameRecords(records, referenceRecords));
    // The one-step load, and the editor's two steps.
    const FileResult loaded = ReadGraphFile(fast, path);
    EXPECT_EQ(loaded.status, result.status);
    EXPECT_EQ(loaded.message, result.message);
    EXPECT_EQ(loaded.offset, result.offset);
    EXPECT_TRUE(SameGraph(reference, fast));
    ObstacleSet none2;
    WaypointGraph applied{none2};
    applied.nextId = nextId;
    ApplyGraphRecords(applied, records);
    EXPECT_TRUE(SameGraph(reference, applied));
    return result.status;
  }

  TestFolder folder;
  const std::string file = folder / "path.dat";
};

// A graph file of n records with the given file ids, each with links to random ones of them
// and random values; some link counts 0 or negative.
std::vector<std::uint8_t> RandomFile(std::mt19937& random, const std::vector<std::int32_t>& ids) {
  std::vector<std::uint8_t> bytes;
  AppendInt32(bytes, static_cast<std::int32_t>(ids.size()));
  auto value = [&] {
    return random() % 4 == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(random()))
                             : static_cast<float>(random() % 2000) * 0.5f;
  };
  for (std::int32_t id : ids) {
    AppendInt32(bytes, id);
    for (int c = 0; c < 3; ++c) AppendFloat(bytes, value());
    const int links = static_cast<int>(random() % 7);
    if (links == 0 && random() % 2 == 0) {
      AppendInt32(bytes, -static_cast<std::int32_t>(random() % 3));  // no links either
      continue;
    }
    AppendInt32(bytes, links);
    for (int j = 0; j < links; ++j) {
      AppendInt32(bytes, ids[random() % ids.size()]);
      AppendFloat(bytes, value());
    }
  }
  return bytes;
}

TEST_F(GraphFileEquivalence, SoundFilesOfEveryKindOfIds) {
  std::mt19937 random(11);
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  using Ids = std::vector<std::int32_t>;
  // Ascending as our writer gives them (from 0, with gaps, far from 0), descending, with
  // duplicates (the later record wins), spread over the whole range, a single one.
  std::vector<Ids> idSets = {
      {0, 1, 2, 3, 4, 5},
      {3, 7, 8, 20, 21, 90},
      {kMax - 3, kMax - 2, kMax},
      {9, 8, 7, 6, 5},
      {4, 4, 2, 4, 2, 9},
      {kMin, 0, kMax, -5, kMin},
      {kMax},
      {-1, -2, -1000000, 5000000},
  };
  for (int n = 0; n < 20; ++n) {
    Ids ids;
    const int count = 1 + static_cast<int>(random() % 40);
    const int spread = 1 << (random() % 31);
    for (int k = 0; k < count; ++k) ids.push_back(static_cast<std::int32_t>(random() % spread));
    idSets.push_back(ids);
  }
  for (const Ids& ids : idSets) {
    WriteBytes(file, RandomFile(random, ids));
    for (std::int32_t nextId : {0, 1, 7, 1000}) {
      EXPECT_EQ(ReadAlike(file, nextId), FileStatus::Ok);
      if (HasFailure()) return;
    }
  }
}

TEST_F(GraphFileEquivalence, TheWriterGivesTheReferencesBytes) {
  std::mt19937 random(5);
  for (int n = 0; n < 10; ++n) {
    ObstacleSet none;
    WaypointGraph graph{none};
    graph.nextId = static_cast<std::int32_t>(random() % 100);
    const int count = static_cast<int>(random() % 30);
    for (int k = 0; k < count; ++k) {
      Waypoint* w = graph.Create();
      w->position = {std::bit_cast<float>(static_cast<std::uint32_t>(random())), 0.0f,
                     static_cast<float>(random() % 1000)};
      if (random() % 3 == 0) graph.nextId += static_cast<std::int32_t>(random() % 50);
    }
    for (const auto& w : graph.items) {
      w->links.nextId = static_cast<std::int32_t>(random() % 5);
      for (int j = static_cast<int>(random() % 8); j > 0; --j) {
        Link* l = w->links.Create();
        l->target = graph.items[random() % graph.items.size()].get();
        l->targetId = l->target->id;
        l->cost = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      }
    }
    ASSERT_TRUE(WriteGraphFile(graph, file).Succeeded());
    const std::string referenceFile = folder / "reference.dat";
    ASSERT_TRUE(ReferenceWriteGraphFile(graph, referenceFile));
    EXPECT_EQ(ReadBytes(file), ReadBytes(referenceFile));
    EXPECT_EQ(GraphFileBytes(graph), ReadBytes(referenceFile));
  }
}

TEST_F(GraphFileEquivalence, DamagedFilesAreRefusedAlike) {
  std::mt19937 random(3);
  const std::vector<std::uint8_t> sound = RandomFile(random, {5, 6, 9, 5, 12});
  // Cut short at every length: inside the count, a record's header or its links.
  for (std::size_t size = 0; size < sound.size(); ++size) {
    WriteBytes(file, std::vector<std::uint8_t>(sound.begin(), sound.begin() + size));
    EXPECT_EQ(ReadAlike(file, 3), FileStatus::Damaged) << size << " bytes";
  }
  // Bytes changed at random: counts, ids and targets no record has, values.
  for (int n = 0; n < 300; ++n) {
    std::vector<std::uint8_t> bytes = sound;
    for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) {
      bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    }
    if (random() % 4 == 0) bytes.resize(random() % (bytes.size() + 1));
    if (random() % 4 == 0) bytes.push_back(static_cast<std::uint8_t>(random()));
    WriteBytes(file, bytes);
    ReadAlike(file, static_cast<std::int32_t>(random() % 10));
    if (HasFailure()) return;
  }
}

TEST_F(GraphFileEquivalence, LinksJustOutsideAGaplessRangeOfIdsDangle) {
  // Ids with no gap between the least and the largest are checked by range alone, and when
  // they ascend by one they are read in one pass: each link to an id just outside the range, or
  // at either end of all ids, is found dangling all the same, wherever the range lies.
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  std::mt19937 random(17);
  for (const bool ascending : {true, false}) {
    for (const std::int32_t low : {0, 7, kMax - 3, kMin, kMin + 2, -2}) {
      std::vector<std::int32_t> ids;
      for (std::int32_t k = 0; k < 4; ++k) ids.push_back(low + k);
      if (!ascending) std::shuffle(ids.begin(), ids.end(), random);
      const std::int64_t high = std::int64_t{low} + 3;
      for (const std::int64_t target : {std::int64_t{low} - 1, high + 1, std::int64_t{kMin},
                                        std::int64_t{kMax}, std::int64_t{low}, high}) {
        if (target < kMin || target > kMax) continue;
        const bool inside = target >= low && target <= high;
        // Four records, the last with one link, to target.
        std::vector<std::uint8_t> bytes;
        AppendInt32(bytes, 4);
        for (std::size_t k = 0; k < ids.size(); ++k) {
          AppendInt32(bytes, ids[k]);
          for (int c = 0; c < 3; ++c) AppendFloat(bytes, static_cast<float>(k));
          AppendInt32(bytes, k + 1 == ids.size() ? 1 : 0);
        }
        AppendInt32(bytes, static_cast<std::int32_t>(target));
        AppendFloat(bytes, 2.0f);
        WriteBytes(file, bytes);
        EXPECT_EQ(ReadAlike(file, 0), inside ? FileStatus::Ok : FileStatus::Damaged)
            << "ids from " << low << (ascending ? " ascending" : " shuffled") << ", link to "
            << target;
        if (HasFailure()) return;
      }
    }
  }
}

TEST_F(GraphFileEquivalence, GaplessIdsAreLoadedInOnePassAlike) {
  // Ids ascending by one from anywhere (as our writer's are), read in one pass straight into
  // the graph; then the same files with an id out of step, a link out of the range, cut short
  // or with bytes changed, which the one pass leaves to the general reader.
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  std::mt19937 random(23);
  for (int n = 0; n < 40; ++n) {
    const std::int32_t count = 1 + static_cast<std::int32_t>(random() % 12);
    const std::int32_t starts[] = {0, 5, kMax - count + 1, kMin, -count / 2,
                                   static_cast<std::int32_t>(random())};
    const std::int32_t first = starts[random() % std::size(starts)];
    std::vector<std::int32_t> ids;
    for (std::int32_t k = 0; k < count; ++k) ids.push_back(first + k);
    const std::vector<std::uint8_t> sound = RandomFile(random, ids);
    WriteBytes(file, sound);
    EXPECT_EQ(ReadAlike(file, static_cast<std::int32_t>(random() % 5)), FileStatus::Ok);
    std::vector<std::uint8_t> bytes = sound;
    switch (random() % 4) {
      case 0:
        bytes.resize(random() % bytes.size());
        break;
      case 1:
        bytes.push_back(static_cast<std::uint8_t>(random()));
        break;
      default:
        for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) {
          bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        }
    }
    WriteBytes(file, bytes);
    ReadAlike(file, static_cast<std::int32_t>(random() % 5));
    if (HasFailure()) return;
  }
}

TEST_F(GraphFileEquivalence, MissingAndUnreadableFiles) {
  EXPECT_EQ(ReadAlike(folder / "none.dat", 0), FileStatus::Missing);
  EXPECT_EQ(ReadAlike(folder / "none/path.dat", 0), FileStatus::Missing);
  EXPECT_EQ(ReadAlike(folder.path, 0), FileStatus::FailedIo);  // a folder
}

TEST(GraphFileLoad, NewIdsPastTheLargestIdStillLinkToTheRightWaypoints) {
  // The new ids wrap from 2^31 - 1 to -2^31 halfway through, so they no longer ascend along
  // the list: each link must still lead to the waypoint made for its target's record.
  const std::vector<std::uint8_t> bytes =
      Hex("03 00 00 00"
          "0A 00 00 00 00 00 80 3F 00 00 00 00 00 00 00 00 01 00 00 00 0C 00 00 00 00 00 80 3F"
          "0B 00 00 00 00 00 00 40 00 00 00 00 00 00 00 00 01 00 00 00 0A 00 00 00 00 00 00 40"
          "0C 00 00 00 00 00 40 40 00 00 00 00 00 00 00 00 01 00 00 00 0B 00 00 00 00 00 40 40");
  std::vector<WaypointRecord> records;
  ASSERT_EQ(ParseGraphRecords(bytes, "path.dat", records).status, FileStatus::Ok);
  ObstacleSet none;
  WaypointGraph graph{none};
  graph.nextId = std::numeric_limits<std::int32_t>::max() - 1;
  ApplyGraphRecords(graph, records);
  ASSERT_EQ(graph.items.size(), 3u);
  const Waypoint* a = graph.items[0].get();  // file id 10, at x = 1
  const Waypoint* b = graph.items[1].get();  // 11, x = 2
  const Waypoint* c = graph.items[2].get();  // 12, x = 3
  EXPECT_EQ(a->id, std::numeric_limits<std::int32_t>::max() - 1);
  EXPECT_EQ(b->id, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(c->id, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(a->links.items[0]->target, c);
  EXPECT_EQ(a->links.items[0]->targetId, c->id);
  EXPECT_EQ(b->links.items[0]->target, a);
  EXPECT_EQ(c->links.items[0]->target, b);
  EXPECT_EQ(c->links.items[0]->targetId, b->id);
  EXPECT_EQ(graph.nextId, std::numeric_limits<std::int32_t>::min() + 1);
}

}  // namespace
