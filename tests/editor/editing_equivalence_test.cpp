// The scene's random editing sessions (tests/scene/editing_session.h, which compares the links)
// with the rest of the program's fast paths compared to their plain references after every
// step: the route searched and shortened between two waypoints, the graph file's bytes and what
// reading them back gives, and the frame, painted by one painter whose black layer is kept
// across the steps while the client is resized now and then. Some steps are real loads: both
// graphs saved, emptied and read back from their files.

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "editor/reference/headless_window.h"
#include "editor/reference/reference_paint_scene.h"
#include "editor/scene_painter.h"
#include "files/graph_file.h"
#include "files/reference/reference_graph_file.h"
#include "route/reference/reference_route_search.h"
#include "route/route_search.h"
#include "tests/editor/same_pixels.h"
#include "tests/files/file_test_support.h"
#include "tests/scene/editing_session.h"

namespace {

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The same routes (step ids, waypoints by index), results and visited sets.
::testing::AssertionResult SameSearch(const RouteSearch& a, const NumberedList<Waypoint>& ga,
                                      const RouteSearch& b, const NumberedList<Waypoint>& gb) {
  const auto indexA = IndexOf(ga);
  const auto indexB = IndexOf(gb);
  const auto& sa = a.routeList.items;
  const auto& sb = b.routeList.items;
  if (sa.size() != sb.size()) {
    return ::testing::AssertionFailure()
           << "routes of " << sa.size() << " and " << sb.size() << " steps";
  }
  for (std::size_t k = 0; k < sa.size(); ++k) {
    if (sa[k]->id != sb[k]->id || indexA.at(sa[k]->waypoint) != indexB.at(sb[k]->waypoint)) {
      return ::testing::AssertionFailure() << "route step " << k << " differs";
    }
  }
  if (a.routeList.nextId != b.routeList.nextId) {
    return ::testing::AssertionFailure() << "route step counters differ";
  }
  if (a.visited != b.visited) return ::testing::AssertionFailure() << "visited sets differ";
  if (!SameBits(a.goalPosition.x, b.goalPosition.x) ||
      !SameBits(a.goalPosition.z, b.goalPosition.z)) {
    return ::testing::AssertionFailure() << "goal positions differ";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameRecords(const std::vector<WaypointRecord>& a,
                                       const std::vector<WaypointRecord>& b) {
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure() << a.size() << " records and " << b.size();
  }
  for (std::size_t k = 0; k < a.size(); ++k) {
    const bool same = a[k].fileId == b[k].fileId && SameBits(a[k].position.x, b[k].position.x) &&
                      SameBits(a[k].position.y, b[k].position.y) &&
                      SameBits(a[k].position.z, b[k].position.z) &&
                      a[k].links.size() == b[k].links.size();
    if (!same) return ::testing::AssertionFailure() << "record " << k << " differs";
    for (std::size_t j = 0; j < a[k].links.size(); ++j) {
      if (a[k].links[j].targetFileId != b[k].links[j].targetFileId ||
          !SameBits(a[k].links[j].cost, b[k].links[j].cost)) {
        return ::testing::AssertionFailure() << "record " << k << ", link " << j << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameResult(const FileResult& a, const FileResult& b) {
  if (a.status == b.status && a.message == b.message && a.offset == b.offset) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "\"" << a.message << "\" at " << a.offset << " and \""
                                       << b.message << "\" at " << b.offset;
}

class EditingEquivalence : public ::testing::Test {
 protected:
  EditingEquivalence() : window(97, 61) {}

  // One session of steps, everything compared after each.
  void Run(std::uint32_t seed, int steps) {
    EditingSession session(seed);
    Twins& t = session.t;
    std::mt19937 random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    RouteSearch fastSearch;
    RouteSearch referenceSearch;
    ScenePainter painter;
    EditorState state;

    for (int step = 0; step < steps; ++step) {
      std::string what;
      if (pick(12) == 0) {
        what = "save and load";
        SaveAndLoad(t, pick(3) == 0);
      } else {
        what = session.Step();
      }
      ASSERT_TRUE(SameGraph(t.reference, t.fast));
      SCOPED_TRACE(::testing::Message()
                   << "seed " << seed << ", step " << step << " (" << what << ")");

      // A search between two waypoints, or with a missing end, or from one to itself.
      const std::size_t n = t.fast.items.size();
      const std::size_t none = n;
      const std::size_t from = n == 0 || pick(10) == 0 ? none : pick(n);
      const std::size_t to = n == 0 || pick(10) == 0 ? none : pick(4) == 0 ? from : pick(n);
      fastSearch.start = from == none ? nullptr : t.fast.items[from].get();
      fastSearch.goal = to == none ? nullptr : t.fast.items[to].get();
      referenceSearch.start = from == none ? nullptr : t.reference.items[from].get();
      referenceSearch.goal = to == none ? nullptr : t.reference.items[to].get();
      ASSERT_EQ(fastSearch.FindRoute(), ReferenceFindRoute(referenceSearch));
      state.optimize = pick(3) != 0;
      if (state.optimize) {
        fastSearch.ShortenRoute();
        ReferenceShortenRoute(referenceSearch);
      }
      ASSERT_TRUE(SameSearch(fastSearch, t.fast, referenceSearch, t.reference));

      CompareFiles(t, static_cast<std::int32_t>(pick(5)) - 1);

      // The frame, sometimes at another client size, drawn in various bands.
      if (pick(15) == 0) {
        static constexpr POINT kSizes[] = {{97, 61}, {160, 120}, {33, 47}, {1, 1}, {200, 9}};
        const POINT size = kSizes[pick(std::size(kSizes))];
        window.Resize(size.x, size.y);
      }
      state.mode = static_cast<EditMode>(pick(3));
      std::snprintf(state.statusText, sizeof state.statusText, "%s",
                    pick(2) == 0 ? "" : "7 ms elapsed");
      painter.SetBands(static_cast<int>(pick(4)));
      window.Invalidate();
      ReferencePaintScene(window.Handle(),
                          SceneView{t.reference, referenceSearch.routeList, t.obstacles, state});
      const Surface expected = window.Shown();
      window.Invalidate();
      painter.Paint(window.Handle(), SceneView{t.fast, fastSearch.routeList, t.obstacles, state});
      ASSERT_TRUE(SamePixels(window.Shown(), expected));
    }
  }

  // The reference's file against the program's bytes, then read back by both readers into
  // emptied graphs whose ids start at nextId.
  void CompareFiles(Twins& t, std::int32_t nextId) {
    const std::string path = folder / "reference.dat";
    ASSERT_TRUE(ReferenceWriteGraphFile(t.reference, path));
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(GraphFileBytes(t.fast), bytes);

    ObstacleSet none;
    ReferenceWaypointGraph reference{none};
    WaypointGraph fast{none};
    reference.nextId = nextId;
    fast.nextId = nextId;
    std::vector<WaypointRecord> referenceRecords;
    std::vector<WaypointRecord> records;
    const FileResult expected = ReferenceReadGraphFile(reference, path, &referenceRecords);
    const FileResult result = ReadGraphRecords(path, records);
    ASSERT_TRUE(SameResult(result, expected));
    ASSERT_TRUE(SameRecords(records, referenceRecords));
    ApplyGraphRecords(fast, records);
    ASSERT_TRUE(SameGraph(reference, fast));
  }

  // A save (the program's atomic one, and the reference's), then a load as the editor does
  // it: the graph emptied, its id counter kept, the file read into it.
  void SaveAndLoad(Twins& t, bool idsFromZero) {
    const std::string fastPath = folder / "fast.dat";
    const std::string referencePath = folder / "reference.dat";
    ASSERT_TRUE(WriteGraphFile(t.fast, fastPath).Succeeded());
    ASSERT_TRUE(ReferenceWriteGraphFile(t.reference, referencePath));
    ASSERT_EQ(ReadBytes(fastPath), ReadBytes(referencePath));
    t.fast.Clear();
    t.reference.Clear();
    if (idsFromZero) {
      t.fast.nextId = 0;
      t.reference.nextId = 0;
    }
    std::vector<WaypointRecord> records;
    const FileResult result = ReadGraphRecords(fastPath, records);
    ApplyGraphRecords(t.fast, records);
    ASSERT_TRUE(SameResult(result, ReferenceReadGraphFile(t.reference, referencePath)));
  }

  TestFolder folder;
  HeadlessWindow window;
};

TEST_F(EditingEquivalence, RoutesFilesAndFramesFollowTheReferenceThroughRandomSessions) {
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    Run(seed, 120);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
