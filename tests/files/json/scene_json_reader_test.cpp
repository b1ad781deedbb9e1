// The streaming reader: where a fault is named, what a value may be, and text in any pieces.
#include "files/json/scene_json_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <random>

#include "files/graph_file.h"
#include "files/json/scene_json_writer.h"
#include "tests/files/json/random_stored_scene.h"

namespace {

// Each text is refused with its error, and gives no scene.
template <typename Cases>
void ExpectRefused(const Cases& cases) {
  // Being a template, this takes an array of each test's own local Case struct. The error is
  // compared whole, so a change to a message's wording in the reader has to be made in the tables
  // too.
  for (const auto& c : cases) {
    std::optional<StoredGraph> graph;
    std::optional<StoredObstacles> obstacles;
    std::string error;
    EXPECT_FALSE(SceneFromJsonText(c.json, graph, obstacles, error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
    // Both must be empty even if an array was read in full before the fault: in the text that
    // gives version twice, obstacles is already complete when the second version turns up.
    EXPECT_FALSE(graph || obstacles);
  }
}

TEST(SceneFromJson, NamesWhereTheFaultIs) {
  // A sound position, so that the fault lies elsewhere in the texts that use it. 0x42c80000 is
  // 1.5625 * 2^6 = 100 and so agrees with x; y and z go without bits, which are optional beside a
  // number.
  const std::string position = R"("position": {"x": 100, "x_bits": "0x42c80000", "y": 0, "z": 0})";
  struct Case {
    std::string json;
    std::string error;
  };
  // A number must have exactly the bits given beside it, not merely compare equal: -0.0 is
  // 0x80000000, so it is refused beside 0x00000000 although the two zeros are equal. null is
  // refused beside 0x42c80000, which is the plain number 100, and also without bits, since nothing
  // then gives the value. The open flag is checked against x2 in both directions.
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
  // 0xFF800000 is negative infinity and 0x7fc00001 a NaN with a payload, neither of which JSON can
  // write as a number. x is null beside its bits, while y is left out altogether and y_bits alone
  // stands for it. Hex digits are taken in either case.
  ASSERT_TRUE(SceneFromJsonText(R"({"waypoints": [{"id": 1, "position":
      {"x": null, "x_bits": "0xFF800000", "y_bits": "0x7fc00001", "z": 3}, "links": []}]})",
                                graph, obstacles, error))
      << error;
  ASSERT_TRUE(graph);
  EXPECT_FALSE(obstacles);
  // Bits are compared because a NaN is not equal even to itself, and == would say nothing of its
  // payload.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(graph->records[0].position.x), 0xFF800000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(graph->records[0].position.y), 0x7fc00001u);
  EXPECT_EQ(graph->records[0].position.z, 3.0f);
  // The text gives no waypoint_count or link_count, so both counts come from the lengths of the
  // arrays.
  EXPECT_EQ(graph->count, 1);
  EXPECT_EQ(graph->linkCounts, (std::vector<std::int32_t>{0}));
}

// Refusals the streaming reader adds: a key given twice, and numbers no float can hold, each
// named by the key's path.
TEST(SceneFromJson, RefusesDuplicateKeysAndNumbersBeyondTheFloatRange) {
  const std::string position = R"("position": {"x": 1, "y": 0, "z": 0})";
  const std::string waypoint = R"({"id": 1, )" + position + R"(, "links": [{"target": 1, "cost": 2}]})";
  struct Case {
    std::string json;
    std::string error;
  };
  // The second waypoint repeats the keys of the first without fault, so keys count as repeated
  // only within one object. 3.4028236e38 lies past the midpoint between the largest float and
  // 2^128 and would round to infinity; 1e39 still fits a double, -1e400 does not. Whole-number
  // members such as x1 and obstacle_count get the same range error.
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
  // 3.4028235e38 is slightly above the largest float but nearer to it than to 2^128, so it rounds
  // down and is accepted, one last digit below the value refused above.
  ASSERT_TRUE(SceneFromJsonText(
      R"({"waypoints": [{"id": 1, "position": {"x": 3.4028235e38, "y": 1e-50, "z": -1e-45},
          "links": []}]})",
      graph, obstacles, error))
      << error;
  EXPECT_EQ(graph->records[0].position.x, std::numeric_limits<float>::max());
  // The smallest subnormal is about 1.4e-45. 1e-50 is far less than half of it and becomes zero;
  // -1e-45 is more than half and rounds to the negative subnormal with only the last bit set.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(graph->records[0].position.y), 0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(graph->records[0].position.z), 0x80000001u);
}

TEST(SceneJsonStreaming, ReadsTextInAnyPieces) {
  std::mt19937 random(3);
  const StoredGraph graph = RandomGraph(random);
  const std::vector<std::uint8_t> bytes = BytesOf([&](FileSink& s) { WriteSceneJson(s, &graph, nullptr); });
  // With pieces of one byte, every key, number and bit pattern is split between calls, so the
  // reader cannot count on a token arriving whole.
  for (std::size_t piece : {1u, 2u, 7u, 4096u}) {
    std::size_t at = 0;
    std::optional<StoredGraph> read;
    std::optional<StoredObstacles> obstacles;
    const SceneJsonError error = ReadSceneJson(
        [&](char* to, std::size_t size) {
          // Never more than the reader's buffer holds, the piece size or what is left. Once at
          // reaches the end this gives 0, and the callback goes on returning 0 if asked again.
          const std::size_t n = std::min({size, piece, bytes.size() - at});
          std::memcpy(to, bytes.data() + at, n);
          at += n;
          return static_cast<std::ptrdiff_t>(n);
        },
        read, obstacles);
    ASSERT_EQ(error.fault, SceneJsonFault::None) << piece << ": " << error.text;
    // Comparing the bytes of the files lets NaN values match, which comparing the floats would
    // not.
    EXPECT_EQ(StoredGraphBytes(*read), StoredGraphBytes(graph)) << piece;
  }
}

TEST(SceneJsonStreaming, TextThatIsNoJsonIsPlacedByLineAndColumn) {
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;
  std::string error;
  // Lines and columns count from 1: the third line is two spaces, "x" in columns 3 to 5, a space,
  // and then the 1 in column 7, where a colon was due.
  EXPECT_FALSE(SceneFromJsonText("{\n  \"obstacles\": [],\n  \"x\" 1\n}", graph, obstacles, error));
  EXPECT_EQ(error, "parse error at line 3, column 7: missing a colon after a name of object member");
  // A NUL after the document is not taken for its end, and a syntax error comes before a
  // fault of the scene that precedes it.
  EXPECT_FALSE(SceneFromJsonText(std::string("{\"obstacles\": []}\0x", 19), graph, obstacles, error));
  // The document fills columns 1 to 17, so the NUL is column 18. The length 19 is passed because a
  // string made from the literal alone would stop at the NUL. rfind from position 0 tests only the
  // start of the message, leaving the rest of the wording open.
  EXPECT_EQ(error.rfind("parse error at line 1, column 18", 0), 0u) << error;
  // extra alone would be refused as an unknown key, but the unclosed array after it is what gets
  // reported, so the reader has to carry on through the text before it settles on a fault of the
  // scene.
  EXPECT_FALSE(SceneFromJsonText(R"({"extra": 1, "obstacles": [})", graph, obstacles, error));
  EXPECT_EQ(error.rfind("parse error at line 1", 0), 0u) << error;
}

}  // namespace
