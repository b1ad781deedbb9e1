/*
 * Turns scene records into JSON text and back by way of a whole nlohmann-json tree. Writing goes
 * from SceneToJson through one function per list, and the finished tree is then printed. Reading
 * parses the text first, then walks the tree from the root down, checking each object's keys
 * before reading its members. The checks throw a Fault holding the path they were given, and
 * ReferenceSceneFromJson catches it, empties both results and joins path and reason into the error
 * text. Stored counts and float bit patterns travel beside the plain values, so that what the
 * lists and decimal numbers cannot show is kept.
 */
#include "files/json/reference/reference_scene_json.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

constexpr int kVersion = 1;

// JSON whose numbers with a fraction are floats, read and written at float precision.
using SceneJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                       std::int64_t, std::uint64_t, float>;

// A fault in the JSON: where (a path such as "waypoints[2].id") and what.
struct Fault {
  // Stands in front of what with one space between, so what has to read on from it, as in
  // "obstacles[0].x1 is missing".
  std::string where;
  std::string what;
};

// The float's 32 bits as 0x and eight lower-case digits: 1.0 gives 0x3f800000 and -0.0 gives
// 0x80000000. That is ten characters and the terminator, which fit in text.
std::string BitsText(float value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", std::bit_cast<std::uint32_t>(value));
  return text;
}

// An empty where stands for the root, so a root key is named without a leading dot: "version", but
// "waypoints[2].id".
std::string At(const std::string& where, const char* key) {
  return where.empty() ? key : where + "." + key;
}

// Indexes count from 0, so the third waypoint is "waypoints[2]".
std::string At(const std::string& where, std::size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

// The root has an empty path, so it is named "the scene" to keep the message readable.
void RequireObject(const SceneJson& json, const std::string& where) {
  if (!json.is_object()) throw Fault{where.empty() ? "the scene" : where, "is not an object"};
}

void RequireArray(const SceneJson& json, const std::string& where) {
  if (!json.is_array()) throw Fault{where, "is not an array"};
}

// Every key of object is one of keys.
void OnlyKeys(const SceneJson& object, std::initializer_list<const char*> keys,
              const std::string& where) {
  // Callers check with RequireObject first: items() on an array would hand out its indexes as
  // keys, and the message would then blame a key nobody wrote.
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) throw Fault{At(where, key.c_str()), "is not a key of the scene format"};
  }
}

// The reference points into the tree, so it holds only as long as the tree does and is left
// unchanged.
const SceneJson& Member(const SceneJson& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) throw Fault{At(where, key), "is missing"};
  return *found;
}

// Takes whole numbers only: 7 passes, while 7.0 and 7e0 are floats to the parser and are refused.
std::int32_t Int32(const SceneJson& value, const std::string& where) {
  std::int64_t number = 0;
  // Asked before is_number_integer, which is true of unsigned numbers as well. Read as signed,
  // 18446744073709551615 would turn into -1 and pass the range check.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // Anything above INT32_MAX becomes 2147483648, one past the range, so the check below refuses
    // it without a cast that could wrap.
    number = u > static_cast<std::uint64_t>(INT32_MAX) ? std::int64_t{INT32_MAX} + 1
                                                       : static_cast<std::int64_t>(u);
  } else if (value.is_number_integer()) {
    number = value.get<std::int64_t>();
  } else {
    throw Fault{where, "is not a whole number"};
  }
  if (number < INT32_MIN || number > INT32_MAX) {
    throw Fault{where, "is beyond the 32-bit range"};
  }
  return static_cast<std::int32_t>(number);
}

std::optional<std::int32_t> OptionalInt32(const SceneJson& object, const char* key,
                                          const std::string& where) {
  const auto found = object.find(key);
  // Only a key that is not there gives nullopt; a key with null goes on to Int32 and is a fault.
  if (found == object.end()) return std::nullopt;
  return Int32(*found, At(where, key));
}

// A stored count beside a list of entries: the list's length, or 0 or below for no entries.
std::int32_t StoredCount(std::optional<std::int32_t> count, std::size_t entries,
                         const std::string& where) {
  if (!count) return static_cast<std::int32_t>(entries);
  // With no entries, 0 and -1 both pass and 3 is a fault; with two entries only 2 passes.
  if (entries == 0 ? *count > 0 : *count != static_cast<std::int64_t>(entries)) {
    throw Fault{where, "is " + std::to_string(*count) + " but there are " +
                           std::to_string(entries) + " entries"};
  }
  // Returned as it was given, so an empty list stored with -1 keeps its -1 rather than becoming 0.
  return *count;
}

// Reads "0x3f800000" as the number 0x3f800000, with x and the digits in either case. The length
// must be exactly ten, so short patterns are not padded.
std::uint32_t ParseBits(const SceneJson& value, const std::string& where) {
  const std::string fault = "is not 0x and 8 hex digits";
  if (!value.is_string()) throw Fault{where, fault};
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() != 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    throw Fault{where, fault};
  }
  std::uint32_t bits = 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else
      throw Fault{where, fault};
    // Each digit moves the earlier ones up four bits: 3 then f gives 0x3f. Eight digits fill the
    // 32 bits exactly, so none is pushed out.
    bits = bits << 4 | digit;
  }
  return bits;
}

// The float stored under key, from its bit pattern under bitsKey when that is given (the value
// must then agree with it), otherwise from its value.
float ReadFloat(const SceneJson& object, const char* key, const char* bitsKey,
                const std::string& where) {
  // Either entry may be absent, but not both. After the branches below, an empty number means that
  // the value is absent or null, and the iterator tells which.
  const auto value = object.find(key);
  const auto bitsEntry = object.find(bitsKey);
  std::optional<float> number;
  if (value != object.end()) {
    if (value->is_number_float())
      number = value->get<float>();
    else if (value->is_number_unsigned())
      number = static_cast<float>(value->get<std::uint64_t>());
    else if (value->is_number_integer())
      number = static_cast<float>(value->get<std::int64_t>());
    else if (!value->is_null())
      throw Fault{At(where, key), "is not a number or null"};
  }
  if (bitsEntry == object.end()) {
    if (!number) {
      throw Fault{At(where, key), value == object.end()
                                      ? "is missing"
                                      : "is null and has no bit pattern beside it"};
    }
    return *number;
  }
  // A malformed pattern is blamed on bitsKey, while the faults about the value and about
  // disagreement are blamed on key.
  const float fromBits = std::bit_cast<float>(ParseBits(*bitsEntry, At(where, bitsKey)));
  // Compared as bits, not as floats: 0.0 and -0.0 are equal as floats but have different patterns.
  // A null passes only beside an infinity or a NaN, such as 0x7f800000; beside 0x3f800000 it is a
  // fault.
  const bool agrees = value == object.end() || (number ? std::bit_cast<std::uint32_t>(*number) ==
                                                             std::bit_cast<std::uint32_t>(fromBits)
                                                       : !std::isfinite(fromBits));
  if (!agrees) {
    // ParseBits has already shown that this entry is a string, so get cannot throw here.
    throw Fault{At(where, key), "does not match " + bitsEntry->get<std::string>() + " beside it"};
  }
  // The pattern wins, because it also carries infinities and the payload of a NaN, for which the
  // value can only say null.
  return fromBits;
}

// Writes the pair that ReadFloat reads: 1.5 becomes 1.5 with 0x3fc00000 beside it, and infinity
// becomes null with 0x7f800000.
void WriteFloat(SceneJson& object, const char* key, const char* bitsKey, float value) {
  object[key] = value;  // a value that is not finite is written as null
  object[bitsKey] = BitsText(value);
}

SceneJson ObstaclesJson(const StoredObstacles& obstacles) {
  // An explicit array, so that no records print as []; a default SceneJson would print as null.
  SceneJson list = SceneJson::array();
  for (const ObstacleRecord& r : obstacles.records) {
    // Open as the editor sees it once loaded: x2 is -1.0 exactly when it was stored as -1.
    list.push_back({{"x1", r.x1}, {"y1", r.y1}, {"x2", r.x2}, {"y2", r.y2}, {"open", r.x2 == -1}});
  }
  return list;
}

// Needs graph.linkCounts to have an entry for each record, since the two are read with the same
// index.
SceneJson WaypointsJson(const StoredGraph& graph) {
  SceneJson list = SceneJson::array();
  for (std::size_t i = 0; i < graph.records.size(); ++i) {
    const WaypointRecord& r = graph.records[i];
    SceneJson position = SceneJson::object();
    WriteFloat(position, "x", "x_bits", r.position.x);
    WriteFloat(position, "y", "y_bits", r.position.y);
    WriteFloat(position, "z", "z_bits", r.position.z);
    SceneJson links = SceneJson::array();
    for (const LinkRecord& l : r.links) {
      // One pair led by a string makes an object with one member, to which WriteFloat then adds
      // the cost and its bits.
      SceneJson link = {{"target", l.targetFileId}};
      WriteFloat(link, "cost", "cost_bits", l.cost);
      links.push_back(link);
    }
    SceneJson waypoint = {{"id", r.fileId}, {"position", position}};
    // The count is written only when it says something the list does not: two links stored with 2
    // give no link_count, an empty list stored with -1 gives -1. Set before links, as the ordered
    // map prints keys in the order they were added.
    if (graph.linkCounts[i] != static_cast<std::int64_t>(r.links.size())) {
      waypoint["link_count"] = graph.linkCounts[i];
    }
    waypoint["links"] = links;
    list.push_back(waypoint);
  }
  return list;
}

// json is the root, needed for the count that stands beside the list; list is its "obstacles"
// member.
StoredObstacles ObstaclesFromJson(const SceneJson& json, const SceneJson& list) {
  RequireArray(list, "obstacles");
  StoredObstacles obstacles;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = At("obstacles", i);
    const SceneJson& o = list[i];
    RequireObject(o, where);
    OnlyKeys(o, {"x1", "y1", "x2", "y2", "open"}, where);
    ObstacleRecord r;
    // The members are read in a fixed order, so with several missing the first in this order is
    // the one named, whatever the order in the text.
    r.x1 = Int32(Member(o, "x1", where), At(where, "x1"));
    r.y1 = Int32(Member(o, "y1", where), At(where, "y1"));
    r.x2 = Int32(Member(o, "x2", where), At(where, "x2"));
    r.y2 = Int32(Member(o, "y2", where), At(where, "y2"));
    // "open" is optional and never stored: it repeats what x2 says, so it is only checked against
    // x2.
    if (const auto open = o.find("open"); open != o.end()) {
      if (!open->is_boolean()) throw Fault{At(where, "open"), "is not true or false"};
      if (open->get<bool>() != (r.x2 == -1)) {
        throw Fault{At(where, "open"),
                    open->get<bool>() ? "is true but x2 is not -1" : "is false but x2 is -1"};
      }
    }
    obstacles.records.push_back(r);
  }
  // Read after the entries, so a fault inside an entry is reported before a wrong count.
  obstacles.count = StoredCount(OptionalInt32(json, "obstacle_count", ""), obstacles.records.size(),
                                "obstacle_count");
  return obstacles;
}

// Builds records and linkCounts side by side, one push to each per waypoint. Link targets are
// taken as numbers; they are not looked up among the ids.
StoredGraph WaypointsFromJson(const SceneJson& json, const SceneJson& list) {
  RequireArray(list, "waypoints");
  StoredGraph graph;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = At("waypoints", i);
    const SceneJson& w = list[i];
    RequireObject(w, where);
    OnlyKeys(w, {"id", "position", "link_count", "links"}, where);
    WaypointRecord r;
    r.fileId = Int32(Member(w, "id", where), At(where, "id"));
    const std::string at = At(where, "position");
    const SceneJson& p = Member(w, "position", where);
    RequireObject(p, at);
    OnlyKeys(p, {"x", "x_bits", "y", "y_bits", "z", "z_bits"}, at);
    // A braced list is evaluated from left to right, so a fault in x is reported before one in y
    // or z.
    r.position = {ReadFloat(p, "x", "x_bits", at), ReadFloat(p, "y", "y_bits", at),
                  ReadFloat(p, "z", "z_bits", at)};
    const std::string linksAt = At(where, "links");
    const SceneJson& links = Member(w, "links", where);
    RequireArray(links, linksAt);
    for (std::size_t j = 0; j < links.size(); ++j) {
      const std::string linkAt = At(linksAt, j);
      const SceneJson& l = links[j];
      RequireObject(l, linkAt);
      OnlyKeys(l, {"target", "cost", "cost_bits"}, linkAt);
      r.links.push_back({Int32(Member(l, "target", linkAt), At(linkAt, "target")),
                         ReadFloat(l, "cost", "cost_bits", linkAt)});
    }
    // Has to come before the record is moved into the list below, because it takes the length of
    // r.links.
    graph.linkCounts.push_back(StoredCount(OptionalInt32(w, "link_count", where), r.links.size(),
                                           At(where, "link_count")));
    graph.records.push_back(std::move(r));
  }
  graph.count = StoredCount(OptionalInt32(json, "waypoint_count", ""), graph.records.size(),
                            "waypoint_count");
  return graph;
}

// A null pointer leaves that part out together with its count. With both null only the version is
// left, which ReferenceSceneFromJson refuses as having neither list.
SceneJson SceneToJson(const StoredGraph* graph, const StoredObstacles* obstacles) {
  SceneJson json = {{"version", kVersion}};
  if (obstacles != nullptr) {
    // Like link_count, printed only when it differs from the list's length, and ahead of the list.
    if (obstacles->count != static_cast<std::int64_t>(obstacles->records.size())) {
      json["obstacle_count"] = obstacles->count;
    }
    json["obstacles"] = ObstaclesJson(*obstacles);
  }
  if (graph != nullptr) {
    if (graph->count != static_cast<std::int64_t>(graph->records.size())) {
      json["waypoint_count"] = graph->count;
    }
    json["waypoints"] = WaypointsJson(*graph);
  }
  return json;
}

}  // namespace

std::string ReferenceSceneJsonText(const StoredGraph* graph, const StoredObstacles* obstacles) {
  return SceneToJson(graph, obstacles).dump(2);
}

bool ReferenceSceneFromJson(const std::string& text, std::optional<StoredGraph>& graph,
                            std::optional<StoredObstacles>& obstacles, std::string& error) {
  // Emptied first, so a caller who passes in filled optionals does not find old data after a
  // failure.
  graph.reset();
  obstacles.reset();
  SceneJson json;
  try {
    json = SceneJson::parse(text);
  } catch (const SceneJson::exception& e) {
    // Also reached for a number with no finite float, such as 1e999: the parser throws its
    // out-of-range error for it, which shares this base class.
    error = std::string("not JSON: ") + e.what();
    return false;
  }
  try {
    RequireObject(json, "");
    OnlyKeys(json, {"version", "obstacle_count", "obstacles", "waypoint_count", "waypoints"}, "");
    // The version may be left out; when given it must be the whole number 1, so 1.0 and "1" are
    // both refused.
    if (const auto version = json.find("version"); version != json.end()) {
      if (!version->is_number_integer() || version->get<std::int64_t>() != kVersion) {
        throw Fault{"version", "is not " + std::to_string(kVersion)};
      }
    }
    const auto obstacleList = json.find("obstacles");
    const auto waypointList = json.find("waypoints");
    // An empty list still counts as present: {"waypoints": []} gives a graph with no records.
    if (obstacleList == json.end() && waypointList == json.end()) {
      throw Fault{"the scene", "has neither obstacles nor waypoints"};
    }
    // A count is otherwise read only along with its list, so without this check a lone count would
    // be dropped silently.
    if (obstacleList == json.end() && json.contains("obstacle_count")) {
      throw Fault{"obstacle_count", "is given without obstacles"};
    }
    if (waypointList == json.end() && json.contains("waypoint_count")) {
      throw Fault{"waypoint_count", "is given without waypoints"};
    }
    if (obstacleList != json.end()) obstacles = ObstaclesFromJson(json, *obstacleList);
    if (waypointList != json.end()) graph = WaypointsFromJson(json, *waypointList);
  } catch (const Fault& fault) {
    // The obstacles may already be filled when the waypoints fail, so both are emptied to keep a
    // failed read from leaving half a scene.
    graph.reset();
    obstacles.reset();
    error = fault.where + " " + fault.what;
    return false;
  }
  return true;
}
