/*
 * Reads a scene from JSON text as a stream, without ever holding a document tree. JsonStream pulls
 * the text from the source through a fixed buffer, rapidjson's parser turns it into events, and
 * SceneHandler follows them with a stack of places and fills the records directly. Members may
 * come in any order, so values that depend on each other wait in the handler until their object
 * ends. The first fault in the content is kept while parsing goes on, so that broken syntax
 * further on is still found. ReadSceneJson then decides which failure to report and hands the
 * records over only when there was none.
 */
#include "files/json/scene_json_reader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// A number as the JSON text gives it, classed as nlohmann-json classes numbers: a whole number
// that fits 64 bits (signed when it has a minus sign), or else a float.
struct Number {
  // The kind tells which field below holds the number. It starts as Float, so a default Number is
  // never taken for a whole one.
  enum class Kind { Signed, Unsigned, Float, BeyondFloat } kind = Kind::Float;
  std::int64_t whole = 0;
  std::uint64_t positive = 0;
  float value = 0.0f;
};

// Expects text that already has the form of a JSON number, so it is not empty. "5" is Unsigned,
// "-5" Signed, "5.0" and "5e0" Float, and 99999999999999999999 overflows 64 bits and becomes a
// Float too.
Number ReadNumber(const char* text, std::size_t size) {
  Number n;
  const char* end = text + size;
  if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
    if (text[0] == '-') {
      // "-0" is read here as the whole number 0, so it loses its sign; "-0.0" goes the float way
      // and keeps it.
      const auto [at, ec] = std::from_chars(text, end, n.whole);
      if (ec == std::errc() && at == end) {
        n.kind = Number::Kind::Signed;
        return n;
      }
    } else {
      const auto [at, ec] = std::from_chars(text, end, n.positive);
      if (ec == std::errc() && at == end) {
        n.kind = Number::Kind::Unsigned;
        return n;
      }
    }
  }
  // Goes from text straight to float, without rounding to a double in between, and needs no
  // terminator after the text.
  const auto [at, ec] = std::from_chars(text, end, n.value);
  if (ec == std::errc::result_out_of_range) {
    // Too small gives zero or a subnormal, as strtof rounds it; too large has no float.
    const std::string copy(text, size);
    // from_chars reports too large and too small alike and leaves the value untouched. strtof
    // tells them apart, 1e-60 giving 0 and 1e39 infinity, but needs the terminated copy.
    n.value = std::strtof(copy.c_str(), nullptr);
  }
  n.kind = std::isfinite(n.value) ? Number::Kind::Float : Number::Kind::BeyondFloat;
  return n;
}

// One float of the format: its value (a number or null) and its bit pattern, each optional.
struct FloatField {
  // Null and Absent are kept apart because FloatOf treats them differently: bits alone are enough,
  // but bits beside a null must not be finite.
  enum class Value { Absent, Null, Given } value = Value::Absent;
  float number = 0.0f;
  bool hasBits = false;
  std::uint32_t bits = 0;
  // The pattern as the text spelled it, for the message; ten characters with no terminator, so its
  // length must be given when it is read.
  char bitsText[10] = {};
};

// The keys of the format, one bit each in an object's set of keys seen.
enum Key : unsigned {
  // The order is relied on: it matches kKeyNames, x1 to y2 follow one another, and each axis is
  // followed at once by its bits. kNoKey comes last, has no name and must not be used as an index
  // into the names.
  kVersionKey,
  kObstacleCountKey,
  kObstaclesKey,
  kWaypointCountKey,
  kWaypointsKey,
  kX1Key,
  kY1Key,
  kX2Key,
  kY2Key,
  kOpenKey,
  kIdKey,
  kPositionKey,
  kLinkCountKey,
  kLinksKey,
  kXKey,
  kXBitsKey,
  kYKey,
  kYBitsKey,
  kZKey,
  kZBitsKey,
  kTargetKey,
  kCostKey,
  kCostBitsKey,
  kNoKey,
};

// Indexed by Key, so a new key has to go in at the same position here and in the enum, or faults
// would name the wrong member and KeyOf would match the wrong text.
constexpr std::string_view kKeyNames[] = {
    "version", "obstacle_count", "obstacles", "waypoint_count", "waypoints", "x1",     "y1",
    "x2",      "y2",             "open",      "id",             "position",  "link_count",
    "links",   "x",              "x_bits",    "y",              "y_bits",    "z",
    "z_bits",  "target",         "cost",      "cost_bits",
};

// Where the parse stands: the objects and arrays it is inside, outermost first.
enum class Place {
  Root,
  ObstacleList,
  Obstacle,
  WaypointList,
  Waypoint,
  Position,
  LinkList,
  Link,
};

// One level of nesting. Objects use seen, to find repeated and missing keys; lists use index, to
// name the entry in a path.
struct Frame {
  Place place;
  std::uint64_t seen = 0;  // keys met, one bit per Key
  std::size_t index = 0;   // in a list, the entry being read
};

// A fault in the scene: where (a path such as "waypoints[2].id") and what.
struct Fault {
  std::string where;
  std::string what;
};

// The receiver of the parser's events: checks every value against the format as it comes and
// builds the records, until the first fault; after it the rest of the text is only parsed.
class SceneHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SceneHandler> {
 public:
  // Scalars and the starts of objects and arrays all go through Value, which decides by the place
  // on top of the stack what they mean.
  bool Null() { return Value(Token::Null, nullptr, 0, false); }
  bool Bool(bool b) { return Value(Token::Bool, nullptr, 0, b); }
  // The parser is set to hand numbers over as text, so they arrive here. The text is used only
  // during the call, so the flag that asks for a copy is ignored.
  bool RawNumber(const char* text, rapidjson::SizeType size, bool) {
    return Value(Token::Number, text, size, false);
  }
  bool String(const char* text, rapidjson::SizeType size, bool) {
    return Value(Token::String, text, size, false);
  }
  bool StartObject() { return Value(Token::Object, nullptr, 0, false); }
  bool StartArray() { return Value(Token::Array, nullptr, 0, false); }
  bool Key(const char* text, rapidjson::SizeType size, bool);
  bool EndObject(rapidjson::SizeType);
  bool EndArray(rapidjson::SizeType);
  // Types that NumbersAsStrings never gives.
  bool Default() { return true; }

  bool faulted() const { return fault_.has_value(); }
  // Only to be called when faulted() is true, as it reads the optional without a check.
  const Fault& fault() const { return *fault_; }
  // Tells a parse that Run stopped for want of memory from one that stopped on bad syntax.
  bool outOfMemory() const { return outOfMemory_; }

  // Filled while parsing, so after a fault they may hold a partial scene; ReadSceneJson moves them
  // out only on success.
  std::optional<StoredGraph> graph;
  std::optional<StoredObstacles> obstacles;

 private:
  enum class Token { Null, Bool, Number, String, Object, Array };

  bool Value(Token token, const char* text, std::size_t size, bool b);
  bool Member(Token token, const char* text, std::size_t size, bool b);
  void Entry(Place list, Token token);
  bool Run(auto&& step);

  // The path of the member being read (or, with key kNoKey, of the object or entry itself).
  std::string Where(std::size_t depth, unsigned key) const;
  std::string HereKey() const { return Where(stack_.size(), key_); }
  // Keeps the first fault and drops later ones, so the message names the earliest problem found.
  void Fail(std::string where, std::string what) {
    if (!fault_) fault_ = Fault{std::move(where), std::move(what)};
  }
  // Each member check below fails at the current key.
  void FailHere(std::string what) { Fail(HereKey(), std::move(what)); }

  // Returns nullopt once it has recorded the fault, so callers only have to skip the store.
  std::optional<std::int32_t> Int32(Token token, const char* text, std::size_t size);
  void ReadFloatValue(FloatField& field, Token token, const char* text, std::size_t size);
  void ReadBits(FloatField& field, Token token, const char* text, std::size_t size);
  // The float of a field of the object that ends.
  std::optional<float> FloatOf(const FloatField& field, unsigned key);
  // A count given with the key beside a list of entries, checked as the object ends.
  std::optional<std::int32_t> StoredCount(bool given, std::int32_t count, std::size_t entries,
                                          unsigned key);
  void EndRoot();
  void EndObstacle();
  void EndWaypoint();
  void EndPosition();
  void EndLink();

  // Empty before the root object starts and again after it ends.
  std::vector<Frame> stack_;
  unsigned key_ = kNoKey;  // the member whose value comes next
  std::optional<Fault> fault_;
  bool outOfMemory_ = false;

  // Counts given at the root.
  bool obstacleCountGiven_ = false, waypointCountGiven_ = false;
  // Held until the root ends, because a count may stand before its list in the text as well as
  // after it.
  std::int32_t obstacleCount_ = 0, waypointCount_ = 0;
  // The entry being read.
  ObstacleRecord obstacle_;
  // x1, y1, x2 and y2 in the order of their keys, so that the key gives the slot.
  std::int32_t obstacleEnds_[4] = {};
  bool open_ = false;
  bool linkCountGiven_ = false;
  std::int32_t linkCount_ = 0;
  // x, y and z. A value and its bits may come in either order, so they are paired only when the
  // position ends.
  FloatField axes_[3];
  // Not cleared between links, so it counts only when the link's seen bits say that a target was
  // given.
  std::int32_t target_ = 0;
  FloatField cost_;
  // The number of links in the last list that ended.
  std::size_t linkGuess_ = 0;
};

// Builds the path from the outermost frame inwards. With the root, waypoint 2 and its link 1 on
// the stack, kCostKey gives "waypoints[2].links[1].cost".
std::string SceneHandler::Where(std::size_t depth, unsigned key) const {
  std::string where;
  for (std::size_t i = 0; i < depth; ++i) {
    const Frame& f = stack_[i];
    switch (f.place) {
      case Place::ObstacleList:
        where = "obstacles[" + std::to_string(f.index) + "]";
        break;
      case Place::WaypointList:
        where = "waypoints[" + std::to_string(f.index) + "]";
        break;
      case Place::Position:
        where += ".position";
        break;
      case Place::LinkList:
        where += ".links[" + std::to_string(f.index) + "]";
        break;
      // These add nothing: the root has no name, and an entry was already named by the list frame
      // below it.
      case Place::Root:
      case Place::Obstacle:
      case Place::Waypoint:
      case Place::Link:
        break;
    }
  }
  if (key == kNoKey) return where;
  return where.empty() ? std::string(kKeyNames[key]) : where + "." + std::string(kKeyNames[key]);
}

// Looks only among the keys the place allows, so "id" is known in a waypoint but gives kNoKey in a
// link.
unsigned KeyOf(Place place, const char* text, std::size_t size) {
  const auto among = [&](std::initializer_list<unsigned> keys) {
    for (unsigned key : keys) {
      const std::string_view name = kKeyNames[key];
      // Compares the length first, so memcmp stays within both texts and a longer key with the
      // same beginning does not match.
      if (name.size() == size && std::memcmp(name.data(), text, size) == 0) return key;
    }
    return static_cast<unsigned>(kNoKey);
  };
  switch (place) {
    case Place::Root:
      return among({kVersionKey, kObstacleCountKey, kObstaclesKey, kWaypointCountKey,
                    kWaypointsKey});
    case Place::Obstacle:
      return among({kX1Key, kY1Key, kX2Key, kY2Key, kOpenKey});
    case Place::Waypoint:
      return among({kIdKey, kPositionKey, kLinkCountKey, kLinksKey});
    case Place::Position:
      return among({kXKey, kXBitsKey, kYKey, kYBitsKey, kZKey, kZBitsKey});
    case Place::Link:
      return among({kTargetKey, kCostKey, kCostBitsKey});
    // Lists hold entries, not keys.
    case Place::ObstacleList:
    case Place::WaypointList:
    case Place::LinkList:
      break;
  }
  return kNoKey;
}

// Wraps the handler's work on each event. Returning false makes the parser stop; that is done only
// when memory runs out.
bool SceneHandler::Run(auto&& step) {
  // After a fault the stack no longer follows the text, so no step may touch it again. Returning
  // true keeps the parser going, to check the syntax of the rest.
  if (fault_) return true;
  try {
    step();
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    return false;
  }
  return true;
}

// Only remembers the member; its value comes with the next event, which Member reads by key_.
bool SceneHandler::Key(const char* text, rapidjson::SizeType size, bool) {
  return Run([&] {
    Frame& frame = stack_.back();
    const unsigned key = KeyOf(frame.place, text, size);
    if (key == kNoKey) {
      // An unknown key has no Key value to pass to Where, so the path of the object is taken and
      // the name from the text is added by hand.
      const std::string where = Where(stack_.size(), kNoKey);
      const std::string name(text, size);
      Fail(where.empty() ? name : where + "." + name, "is not a key of the scene format");
      return;
    }
    // Set before the check for repeats, because FailHere takes the name from key_.
    key_ = key;
    // Each key has its own bit, so x2, key 7, is bit 7. A second x2 in one obstacle finds the bit
    // set; the next obstacle has a new frame and starts from none.
    if ((frame.seen >> key & 1u) != 0) {
      FailHere("is given twice");
      return;
    }
    frame.seen |= std::uint64_t{1} << key;
  });
}

// Works on the number's text: "12" gives 12, while "12.0" and a whole number too long for 64 bits
// are classed as floats and refused.
std::optional<std::int32_t> SceneHandler::Int32(Token token, const char* text, std::size_t size) {
  if (token != Token::Number) {
    FailHere("is not a whole number");
    return std::nullopt;
  }
  const Number n = ReadNumber(text, size);
  std::int64_t value = 0;
  switch (n.kind) {
    case Number::Kind::Signed:
      value = n.whole;
      break;
    case Number::Kind::Unsigned:
      // Clamped to 2147483648, one past the range, so that a huge positive number cannot wrap to a
      // negative one that would pass below.
      value = n.positive > static_cast<std::uint64_t>(INT32_MAX) ? std::int64_t{INT32_MAX} + 1
                                                                 : static_cast<std::int64_t>(n.positive);
      break;
    case Number::Kind::Float:
      FailHere("is not a whole number");
      return std::nullopt;
    case Number::Kind::BeyondFloat:
      FailHere("is beyond the float range");
      return std::nullopt;
  }
  if (value < INT32_MIN || value > INT32_MAX) {
    FailHere("is beyond the 32-bit range");
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// Only notes what was given; whether it suits the bit pattern is judged in FloatOf, when both have
// been seen.
void SceneHandler::ReadFloatValue(FloatField& field, Token token, const char* text,
                                  std::size_t size) {
  if (token == Token::Null) {
    field.value = FloatField::Value::Null;
    return;
  }
  if (token != Token::Number) {
    FailHere("is not a number or null");
    return;
  }
  const Number n = ReadNumber(text, size);
  switch (n.kind) {
    case Number::Kind::Signed:
      // Whole numbers are accepted for floats and rounded to the nearest: 16777217 becomes
      // 16777216.
      field.number = static_cast<float>(n.whole);
      break;
    case Number::Kind::Unsigned:
      field.number = static_cast<float>(n.positive);
      break;
    case Number::Kind::Float:
      field.number = n.value;
      break;
    case Number::Kind::BeyondFloat:
      FailHere("is beyond the float range");
      return;
  }
  // Set last, so a field counts as given only once its number has been read.
  field.value = FloatField::Value::Given;
}

void SceneHandler::ReadBits(FloatField& field, Token token, const char* text, std::size_t size) {
  const char* const fault = "is not 0x and 8 hex digits";
  // The token is tested first because text is null for tokens other than numbers and strings, and
  // the size before the characters are looked at.
  if (token != Token::String || size != 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    FailHere(fault);
    return;
  }
  std::uint32_t bits = 0;
  for (std::size_t i = 2; i < size; ++i) {
    const char c = text[i];
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      FailHere(fault);
      return;
    }
    // Four bits per digit, so the eight digits fill the 32 bits: "0x3f800000" ends as 0x3f800000,
    // the pattern of 1.0.
    bits = bits << 4 | digit;
  }
  field.hasBits = true;
  field.bits = bits;
  std::memcpy(field.bitsText, text, 10);
}

// Joins value and bits into one float and must run while the ending object is still on the stack,
// as the path in its faults is built from there.
std::optional<float> SceneHandler::FloatOf(const FloatField& field, unsigned key) {
  if (!field.hasBits) {
    if (field.value != FloatField::Value::Given) {
      Fail(Where(stack_.size(), key), field.value == FloatField::Value::Absent ? "is missing"
                                                        : "is null and has no bit pattern beside it");
      return std::nullopt;
    }
    return field.number;
  }
  const float fromBits = std::bit_cast<float>(field.bits);
  // The value must round to the very same pattern: 0.1 agrees with 0x3dcccccd. Null agrees with
  // 0x7fc00000, a NaN, but not with 0x3f800000.
  const bool agrees =
      field.value == FloatField::Value::Absent ||
      (field.value == FloatField::Value::Given ? std::bit_cast<std::uint32_t>(field.number) == field.bits
                                               : !std::isfinite(fromBits));
  if (!agrees) {
    Fail(Where(stack_.size(), key),
         "does not match " + std::string(field.bitsText, 10) + " beside it");
    return std::nullopt;
  }
  // Taken from the bits, so infinities and NaN patterns come through although the value beside
  // them is null.
  return fromBits;
}

// A stored count beside a list of entries: the list's length, or 0 or below for no entries.
std::optional<std::int32_t> SceneHandler::StoredCount(bool given, std::int32_t count,
                                                      std::size_t entries, unsigned key) {
  if (!given) return static_cast<std::int32_t>(entries);
  // An empty list accepts 0 and negative counts, and the count is returned as given; a list with
  // two entries accepts only 2.
  if (entries == 0 ? count > 0 : count != static_cast<std::int64_t>(entries)) {
    Fail(Where(stack_.size(), key), "is " + std::to_string(count) + " but there are " + std::to_string(entries) +
                    " entries");
    return std::nullopt;
  }
  return count;
}

// A value: of the member key_ in an object, or an entry of a list.
bool SceneHandler::Value(Token token, const char* text, std::size_t size, bool b) {
  return Run([&] {
    // Nothing is open yet, so this is the outermost value, and a scene has to be an object.
    if (stack_.empty()) {
      if (token != Token::Object) {
        Fail("the scene", "is not an object");
        return;
      }
      stack_.push_back({Place::Root});
      return;
    }
    // Not to be used after Entry or Member: both may push onto stack_, which can move the frames.
    Frame& frame = stack_.back();
    switch (frame.place) {
      case Place::ObstacleList:
        Entry(Place::Obstacle, token);
        return;
      case Place::WaypointList:
        Entry(Place::Waypoint, token);
        return;
      case Place::LinkList:
        Entry(Place::Link, token);
        return;
      default:
        // In an object the value belongs to the key that came just before. Faults are passed on
        // through fault_, so the result is not needed.
        Member(token, text, size, b);
        return;
    }
  });
}

// An entry of a list: an object, whose state starts afresh.
void SceneHandler::Entry(Place entry, Token token) {
  if (token != Token::Object) {
    // The list's frame is on top, so the path names the entry itself, as in "waypoints[3] is not
    // an object".
    Fail(Where(stack_.size(), kNoKey), "is not an object");
    return;
  }
  stack_.push_back({entry});
  switch (entry) {
    case Place::Obstacle:
      std::fill(std::begin(obstacleEnds_), std::end(obstacleEnds_), 0);
      open_ = false;
      break;
    case Place::Waypoint: {
      // A waypoint's record is added as it starts, and its members are written into
      // records.back(). An obstacle is added only when it ends.
      graph->records.emplace_back();
      linkCountGiven_ = false;
      // Without this, a waypoint lacking an axis would silently take over the value or bits of the
      // one before.
      for (FloatField& axis : axes_) axis = {};
      break;
    }
    case Place::Link:
      // Cleared for the same reason as the axes: a link without a cost must be found to lack it.
      cost_ = {};
      break;
    default:
      break;
  }
}

// Expects key_ to be set by Key for this value. An array or object that fits pushes its frame, and
// the events that follow belong to it until it ends.
bool SceneHandler::Member(Token token, const char* text, std::size_t size, bool b) {
  switch (key_) {
    case kVersionKey: {
      // A token that is no number becomes a default Number, which is not whole, so it falls
      // through to the message about the version.
      const Number n = token == Token::Number ? ReadNumber(text, size) : Number{};
      const bool one = (n.kind == Number::Kind::Signed && n.whole == kSceneJsonVersion) ||
                       (n.kind == Number::Kind::Unsigned && n.positive == kSceneJsonVersion);
      if (token == Token::Number && n.kind == Number::Kind::BeyondFloat) {
        FailHere("is beyond the float range");
      } else if (!one) {
        FailHere("is not " + std::to_string(kSceneJsonVersion));
      }
      break;
    }
    case kObstacleCountKey:
      if (const auto count = Int32(token, text, size)) {
        obstacleCountGiven_ = true;
        obstacleCount_ = *count;
      }
      break;
    case kWaypointCountKey:
      if (const auto count = Int32(token, text, size)) {
        waypointCountGiven_ = true;
        waypointCount_ = *count;
      }
      break;
    case kObstaclesKey:
      if (token != Token::Array) {
        FailHere("is not an array");
        break;
      }
      // Made at the start of the array, so an empty list still counts as present.
      obstacles.emplace();
      stack_.push_back({Place::ObstacleList});
      break;
    case kWaypointsKey:
      if (token != Token::Array) {
        FailHere("is not an array");
        break;
      }
      graph.emplace();
      stack_.push_back({Place::WaypointList});
      break;
    case kX1Key:
    case kY1Key:
    case kX2Key:
    case kY2Key:
      // The keys are consecutive, so x2, key 7, less x1, key 5, is slot 2.
      if (const auto end = Int32(token, text, size)) obstacleEnds_[key_ - kX1Key] = *end;
      break;
    case kOpenKey:
      if (token != Token::Bool) {
        FailHere("is not true or false");
        break;
      }
      // Only stored here: x2 may still be to come, so the two are compared in EndObstacle.
      open_ = b;
      break;
    case kIdKey:
      if (const auto id = Int32(token, text, size)) graph->records.back().fileId = *id;
      break;
    case kLinkCountKey:
      if (const auto count = Int32(token, text, size)) {
        linkCountGiven_ = true;
        linkCount_ = *count;
      }
      break;
    case kPositionKey:
      if (token != Token::Object) {
        FailHere("is not an object");
        break;
      }
      // The axes were cleared when the waypoint started, and a second position in it is refused as
      // a repeated key.
      stack_.push_back({Place::Position});
      break;
    case kLinksKey:
      if (token != Token::Array) {
        FailHere("is not an array");
        break;
      }
      // As many as the waypoint before had, for a start: neighbours have about as many links.
      graph->records.back().links.reserve(linkGuess_);
      stack_.push_back({Place::LinkList});
      break;
    case kXKey:
    case kYKey:
    case kZKey:
      // Values and bits alternate among the keys, so halving the distance gives the axis: y is two
      // after x and lands in slot 1.
      ReadFloatValue(axes_[(key_ - kXKey) / 2], token, text, size);
      break;
    case kXBitsKey:
    case kYBitsKey:
    case kZBitsKey:
      // Counted from the first bits key, so z_bits, four after x_bits, lands in slot 2, beside its
      // value.
      ReadBits(axes_[(key_ - kXBitsKey) / 2], token, text, size);
      break;
    case kTargetKey:
      if (const auto target = Int32(token, text, size)) target_ = *target;
      break;
    case kCostKey:
      ReadFloatValue(cost_, token, text, size);
      break;
    case kCostBitsKey:
      ReadBits(cost_, token, text, size);
      break;
    default:
      break;
  }
  return true;
}

// Checks and stores the object that ends, then closes its frame.
bool SceneHandler::EndObject(rapidjson::SizeType) {
  return Run([&] {
    switch (stack_.back().place) {
      case Place::Root:
        EndRoot();
        break;
      case Place::Obstacle:
        EndObstacle();
        break;
      case Place::Waypoint:
        EndWaypoint();
        break;
      case Place::Position:
        EndPosition();
        break;
      case Place::Link:
        EndLink();
        break;
      default:
        break;
    }
    // The checks must run before the frame is popped, as they read its seen bits and build paths
    // from it.
    if (fault_) return;
    stack_.pop_back();
    // The list moves on only when one of its entries has ended. A position closes onto its
    // waypoint, and that must not count as an entry.
    if (!stack_.empty() && (stack_.back().place == Place::ObstacleList ||
                            stack_.back().place == Place::WaypointList ||
                            stack_.back().place == Place::LinkList)) {
      ++stack_.back().index;
    }
  });
}

bool SceneHandler::EndArray(rapidjson::SizeType) {
  return Run([&] {
    if (stack_.back().place == Place::LinkList) {
      std::vector<LinkRecord>& links = graph->records.back().links;
      // Taken as the starting capacity for the next waypoint's links.
      linkGuess_ = links.size();
      // Gives spare room back when it is over an eighth of the length: 16 links may keep a
      // capacity of 18 but not 20. Below 8 links the allowance rounds down to none.
      if (links.capacity() > links.size() + links.size() / 8) links.shrink_to_fit();
    }
    stack_.pop_back();
  });
}

// Runs when all members have been seen, which is the earliest a missing list or a wrong count can
// be known.
void SceneHandler::EndRoot() {
  const std::uint64_t seen = stack_.back().seen;
  const auto has = [seen](unsigned key) { return (seen >> key & 1u) != 0; };
  if (!has(kObstaclesKey) && !has(kWaypointsKey)) {
    Fail("the scene", "has neither obstacles nor waypoints");
  } else if (!has(kObstaclesKey) && has(kObstacleCountKey)) {
    Fail("obstacle_count", "is given without obstacles");
  } else if (!has(kWaypointsKey) && has(kWaypointCountKey)) {
    Fail("waypoint_count", "is given without waypoints");
  }
  if (fault_) return;
  if (obstacles) {
    const auto count = StoredCount(obstacleCountGiven_, obstacleCount_, obstacles->records.size(),
                                   kObstacleCountKey);
    if (!count) return;
    // Without a given count this is the list's length; otherwise the count as written, which may
    // be negative for an empty list.
    obstacles->count = *count;
  }
  if (graph) {
    const auto count = StoredCount(waypointCountGiven_, waypointCount_, graph->records.size(),
                                   kWaypointCountKey);
    if (!count) return;
    graph->count = *count;
  }
}

void SceneHandler::EndObstacle() {
  const std::uint64_t seen = stack_.back().seen;
  // Several missing keys are reported by the first in this order, whatever the order in the text.
  for (unsigned key : {kX1Key, kY1Key, kX2Key, kY2Key}) {
    if ((seen >> key & 1u) == 0) {
      Fail(Where(stack_.size(), key), "is missing");
      return;
    }
  }
  const ObstacleRecord r{obstacleEnds_[0], obstacleEnds_[1], obstacleEnds_[2], obstacleEnds_[3]};
  // Checked only if the text gave it: x2 of -1 wants true, and any other x2 wants false.
  if ((seen >> kOpenKey & 1u) != 0 && open_ != (r.x2 == -1)) {
    Fail(Where(stack_.size(), kOpenKey), open_ ? "is true but x2 is not -1" : "is false but x2 is -1");
    return;
  }
  // Reached only when the checks above have passed, so no incomplete obstacle enters the list.
  obstacles->records.push_back(r);
}

void SceneHandler::EndWaypoint() {
  const std::uint64_t seen = stack_.back().seen;
  for (unsigned key : {kIdKey, kPositionKey, kLinksKey}) {
    if ((seen >> key & 1u) == 0) {
      Fail(Where(stack_.size(), key), "is missing");
      return;
    }
  }
  const auto count = StoredCount(linkCountGiven_, linkCount_, graph->records.back().links.size(),
                                 kLinkCountKey);
  // One push for each waypoint that ends without a fault, which keeps linkCounts in step with
  // records.
  if (count) graph->linkCounts.push_back(*count);
}

void SceneHandler::EndPosition() {
  const auto x = FloatOf(axes_[0], kXKey);
  // FloatOf has recorded the fault when it returns nothing, so it is enough to leave; the axes are
  // tried in the order x, y, z.
  if (!x) return;
  const auto y = FloatOf(axes_[1], kYKey);
  if (!y) return;
  const auto z = FloatOf(axes_[2], kZKey);
  if (!z) return;
  graph->records.back().position = {*x, *y, *z};
}

void SceneHandler::EndLink() {
  const std::uint64_t seen = stack_.back().seen;
  // target_ may still hold the number of an earlier link, so the seen bit, not the value, tells
  // whether this link has one.
  if ((seen >> kTargetKey & 1u) == 0) {
    Fail(Where(stack_.size(), kTargetKey), "is missing");
    return;
  }
  const auto cost = FloatOf(cost_, kCostKey);
  if (cost) graph->records.back().links.push_back({target_, *cost});
}

// The text, read in pieces through a fixed buffer, as the parser reads a stream; it also counts
// lines, so a fault can be placed by line and column.
class JsonStream {
 public:
  using Ch = char;

  // Both arguments are kept by reference and have to outlive the stream. The first piece is
  // already read here, so Peek has a byte ready from the start.
  JsonStream(const JsonSource& source, const SceneJsonProgress& progress)
      : source_(source), progress_(progress), buffer_(std::make_unique<char[]>(kBufferSize)) {
    // Equal pointers mean an empty buffer, which Fill needs as it begins by counting the lines of
    // the piece before.
    at_ = end_ = buffer_.get();
    Fill();
  }

  // At the end it gives NUL, which the parser takes for the end of the text; AtEnd tells it from a
  // NUL that stands in the text.
  Ch Peek() const { return at_ < end_ ? *at_ : '\0'; }
  Ch Take() {
    if (at_ >= end_) return '\0';
    const Ch c = *at_++;
    // Refills as soon as the last byte is taken, so that Peek, which is const, never has to read.
    if (at_ == end_) Fill();
    return c;
  }
  // The offset in the whole text: ten bytes into a buffer that starts at 65536 gives 65546.
  std::size_t Tell() const { return static_cast<std::size_t>(start_ + (at_ - buffer_.get())); }

  // Unused: the parser writes nothing into a stream it reads.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

  // Skips spaces, tabs and line ends a buffer at a time; the parser's skipping goes through
  // SkipWhitespace below.
  void SkipSpace() {
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020ull;
    for (;;) {
      for (;;) {
        // Indents come eight spaces at a time.
        while (end_ - at_ >= 8) {
          std::uint64_t word;
          std::memcpy(&word, at_, 8);
          // All eight bytes are equal, so the comparison works in either byte order. A word with
          // anything else in it is left to the step below.
          if (word != kEightSpaces) break;
          at_ += 8;
        }
        if (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
          ++at_;
          // Back to the eight-byte step, so the indent after a line end is skipped in large steps
          // again.
          continue;
        }
        break;
      }
      // Stops at a byte that is no space, or when the buffer is empty, which is how Fill leaves it
      // at the end of the text or after a failed read.
      if (at_ < end_ || end_ == buffer_.get()) return;
      Fill();
    }
  }

  // True when nothing is left to read: a NUL in the text stops the parser as the end does.
  bool AtEnd() const { return at_ >= end_; }
  bool readFailed() const { return readFailed_; }

  // The line and column (from 1) of the byte at offset, which lies in the buffer or at its end.
  std::pair<std::size_t, std::size_t> LineAndColumn(std::size_t offset) const {
    // Starts from the lines Fill has counted in earlier pieces, so only the current buffer has to
    // be searched.
    std::size_t line = lines_;
    std::size_t lineStart = lineStart_;
    const char* stop = buffer_.get() + std::min<std::size_t>(offset - start_, end_ - buffer_.get());
    for (const char* c = buffer_.get(); c < stop; ++c) {
      if (*c == '\n') {
        ++line;
        lineStart = start_ + static_cast<std::size_t>(c - buffer_.get()) + 1;
      }
    }
    return {line, offset - lineStart + 1};
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  // Puts the next piece in place of the one just used. The old piece's lines are counted first,
  // while start_ and end_ still describe it.
  void Fill() {
    // Lines of the piece that is done, for LineAndColumn.
    for (const char* c = buffer_.get();
         (c = static_cast<const char*>(std::memchr(c, '\n', static_cast<std::size_t>(end_ - c)))) !=
         nullptr;
         ++c) {
      ++lines_;
      lineStart_ = start_ + static_cast<std::size_t>(c - buffer_.get()) + 1;
    }
    // Has to come after the line count, which uses the old start, and before end_ is reset, which
    // holds the old length.
    start_ += static_cast<std::size_t>(end_ - buffer_.get());
    at_ = end_ = buffer_.get();
    // After a failure the buffer stays empty and the source is not asked again.
    if (readFailed_) return;
    const std::ptrdiff_t got = source_(buffer_.get(), kBufferSize);
    // The source returns a negative number for failure and 0 for the end. Any other number up to
    // the size asked for is a piece, and a short one is not taken for the end.
    if (got < 0) {
      readFailed_ = true;
      return;
    }
    end_ = buffer_.get() + got;
    // Reports the total number of bytes read so far, not the size of this piece.
    if (progress_ && got > 0) progress_(start_ + static_cast<std::size_t>(got));
  }

  const JsonSource& source_;
  const SceneJsonProgress& progress_;
  std::unique_ptr<char[]> buffer_;
  const char* at_ = nullptr;
  const char* end_ = nullptr;
  std::size_t start_ = 0;  // the offset of the buffer's first byte
  // The number, from 1, of the line on which the buffer starts.
  std::size_t lines_ = 1;
  // The offset at which that line starts, which may lie in a piece that is no longer in the
  // buffer.
  std::size_t lineStart_ = 0;
  bool readFailed_ = false;
};

// Found by the parser's unqualified call for this stream, in place of its character by character
// loop.
inline void SkipWhitespace(JsonStream& stream) { stream.SkipSpace(); }

std::string SyntaxText(const JsonStream& stream, std::size_t offset, const char* what) {
  const auto [line, column] = stream.LineAndColumn(offset);
  std::string text = what;
  // Fits the parser's sentence after the colon: a first capital is made small and a closing full
  // stop dropped, so "Invalid value." becomes "invalid value".
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  if (!text.empty() && text.back() == '.') text.pop_back();
  return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": " + text;
}

}  // namespace

SceneJsonError ReadSceneJson(const JsonSource& source, std::optional<StoredGraph>& graph,
                             std::optional<StoredObstacles>& obstacles,
                             const SceneJsonProgress& progress) {
  graph.reset();
  obstacles.reset();
  SceneJsonError error;
  try {
    auto handler = std::make_unique<SceneHandler>();
    JsonStream stream(source, progress);
    rapidjson::Reader reader;
    // The iterative parser keeps nesting on a stack of its own, so deeply nested text does not use
    // up the call stack. Numbers as text let ReadNumber class and round them.
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult parsed = reader.Parse<kFlags>(stream, *handler);
    // Asked first, because a failed read looks like the end of the text to the parser, which would
    // then report a syntax error.
    if (stream.readFailed()) return {SceneJsonFault::Read, ""};
    // Before the check for syntax, since the handler's refusal shows up as a parse error too.
    if (handler->outOfMemory()) return {SceneJsonFault::Memory, ""};
    if (parsed.Code() == rapidjson::kParseErrorNumberTooBig) {
      // The parser refuses an exponent beyond a double's even when it hands numbers over as
      // text; the number is given to the handler as one beyond every float, to be named by its
      // place as any such number is. The text after it is not read.
      const char kBeyond[] = "1e999";
      // If a fault was recorded earlier, Run ignores this call and the earlier fault is the one
      // reported.
      handler->RawNumber(kBeyond, sizeof kBeyond - 1, false);
      if (handler->faulted()) {
        return {SceneJsonFault::Scene, handler->fault().where + " " + handler->fault().what};
      }
    }
    if (parsed.IsError()) {
      return {SceneJsonFault::Syntax,
              SyntaxText(stream, parsed.Offset(), rapidjson::GetParseError_En(parsed.Code()))};
    }
    // The parser stops at a NUL as if the text had ended, so bytes left over here mean that one
    // stood after the scene.
    if (!stream.AtEnd()) {
      return {SceneJsonFault::Syntax,
              SyntaxText(stream, stream.Tell(), "a NUL character is not JSON")};
    }
    // Checked after the syntax, so a text with both an unknown key and a missing brace further on
    // is reported as a syntax error.
    if (handler->faulted()) {
      return {SceneJsonFault::Scene, handler->fault().where + " " + handler->fault().what};
    }
    graph = std::move(handler->graph);
    obstacles = std::move(handler->obstacles);
  } catch (const std::bad_alloc&) {
    // Also undoes a result already handed over, so a failure leaves both empty.
    graph.reset();
    obstacles.reset();
    return {SceneJsonFault::Memory, ""};
  }
  return error;
}

// Reads text in memory through the same path as a stream, so checks and messages are the same.
bool SceneFromJsonText(std::string_view text, std::optional<StoredGraph>& graph,
                       std::optional<StoredObstacles>& obstacles, std::string& error) {
  std::size_t at = 0;
  const JsonSource source = [&](char* to, std::size_t size) {
    // Gives 0 once all is copied, which the stream takes as the end: 100000 bytes come as 65536,
    // then 34464, then 0.
    const std::size_t n = std::min(size, text.size() - at);
    std::memcpy(to, text.data() + at, n);
    at += n;
    return static_cast<std::ptrdiff_t>(n);
  };
  const SceneJsonError result = ReadSceneJson(source, graph, obstacles);
  // Written on success as well, so an old message in error does not remain.
  error = result.text;
  return result.fault == SceneJsonFault::None;
}
