#include "files/json/scene_json_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

// A float as JSON writes it: the shortest digits that read back as the same float, by the same
// routine nlohmann-json's dump uses, so the text is the one the tool always printed.
std::size_t FloatText(char* to, float value) {
  if (!std::isfinite(value)) {
    std::memcpy(to, "null", 4);
    return 4;
  }
  char* end = nlohmann::detail::to_chars(to, to + 64, value);
  return static_cast<std::size_t>(end - to);
}

// The JSON text of one scene, written as nlohmann-json's dump with an indent of two writes it.
class JsonWriter {
 public:
  explicit JsonWriter(FileSink& out) : out_(out) {}

  // The start of a member or an element: the separator, a line break and the indent.
  void Next() {
    if (!first_) Raw(",");
    first_ = false;
    Raw("\n");
    Indent();
  }
  void Key(std::string_view key) {
    Next();
    Raw("\"");
    Raw(key);
    Raw("\": ");
  }
  void Open(char bracket) {
    char text[1] = {bracket};
    out_.Append(text, 1);
    ++depth_;
    first_ = true;
  }
  void Close(char bracket) {
    --depth_;
    if (!first_) {
      Raw("\n");
      Indent();
    }
    char text[1] = {bracket};
    out_.Append(text, 1);
    first_ = false;
  }
  void Int(std::int64_t value) {
    char* at = out_.Reserve(24);
    out_.Commit(static_cast<std::size_t>(std::to_chars(at, at + 24, value).ptr - at));
  }
  void Bool(bool value) { Raw(value ? "true" : "false"); }
  // key and its float, then bitsKey and its bit pattern.
  void Float(std::string_view key, std::string_view bitsKey, float value) {
    Key(key);
    char* at = out_.Reserve(64);
    out_.Commit(FloatText(at, value));
    Key(bitsKey);
    char bits[13];
    std::snprintf(bits, sizeof bits, "\"0x%08x\"", std::bit_cast<std::uint32_t>(value));
    out_.Append(bits, 12);
  }
  void Raw(std::string_view text) { out_.Append(text); }

 private:
  void Indent() {
    static constexpr char kSpaces[] = "                                ";
    std::size_t left = 2 * static_cast<std::size_t>(depth_);
    while (left > 0) {
      const std::size_t n = std::min(left, sizeof kSpaces - 1);
      out_.Append(kSpaces, n);
      left -= n;
    }
  }

  FileSink& out_;
  int depth_ = 0;
  bool first_ = true;
};

// Calls progress every kProgressEvery steps.
class Steps {
 public:
  explicit Steps(const SceneJsonProgress& progress) : progress_(progress) {}
  void Step() {
    ++done_;
    if (progress_ && done_ % kProgressEvery == 0) progress_(done_);
  }

 private:
  static constexpr std::uint64_t kProgressEvery = 4096;
  const SceneJsonProgress& progress_;
  std::uint64_t done_ = 0;
};

void WriteObstacles(JsonWriter& json, const StoredObstacles& obstacles, Steps& steps) {
  if (obstacles.count != static_cast<std::int64_t>(obstacles.records.size())) {
    json.Key("obstacle_count");
    json.Int(obstacles.count);
  }
  json.Key("obstacles");
  json.Open('[');
  for (const ObstacleRecord& r : obstacles.records) {
    json.Next();
    json.Open('{');
    json.Key("x1");
    json.Int(r.x1);
    json.Key("y1");
    json.Int(r.y1);
    json.Key("x2");
    json.Int(r.x2);
    json.Key("y2");
    json.Int(r.y2);
    // Open as the editor sees it once loaded: x2 is -1.0 exactly when it was stored as -1.
    json.Key("open");
    json.Bool(r.x2 == -1);
    json.Close('}');
    steps.Step();
  }
  json.Close(']');
}

void WriteWaypoints(JsonWriter& json, const StoredGraph& graph, Steps& steps) {
  if (graph.count != static_cast<std::int64_t>(graph.records.size())) {
    json.Key("waypoint_count");
    json.Int(graph.count);
  }
  json.Key("waypoints");
  json.Open('[');
  for (std::size_t i = 0; i < graph.records.size(); ++i) {
    const WaypointRecord& r = graph.records[i];
    json.Next();
    json.Open('{');
    json.Key("id");
    json.Int(r.fileId);
    json.Key("position");
    json.Open('{');
    json.Float("x", "x_bits", r.position.x);
    json.Float("y", "y_bits", r.position.y);
    json.Float("z", "z_bits", r.position.z);
    json.Close('}');
    if (graph.linkCounts[i] != static_cast<std::int64_t>(r.links.size())) {
      json.Key("link_count");
      json.Int(graph.linkCounts[i]);
    }
    json.Key("links");
    json.Open('[');
    for (const LinkRecord& l : r.links) {
      json.Next();
      json.Open('{');
      json.Key("target");
      json.Int(l.targetFileId);
      json.Float("cost", "cost_bits", l.cost);
      json.Close('}');
      steps.Step();
    }
    json.Close(']');
    json.Close('}');
    steps.Step();
  }
  json.Close(']');
}

}  // namespace

std::uint64_t SceneJsonSteps(const StoredGraph* graph, const StoredObstacles* obstacles) {
  std::uint64_t steps = 0;
  if (obstacles != nullptr) steps += obstacles->records.size();
  if (graph != nullptr) {
    steps += graph->records.size();
    for (const WaypointRecord& r : graph->records) steps += r.links.size();
  }
  return steps;
}

void WriteSceneJson(FileSink& out, const StoredGraph* graph, const StoredObstacles* obstacles,
                    const SceneJsonProgress& progress) {
  JsonWriter json(out);
  Steps steps(progress);
  json.Open('{');
  json.Key("version");
  json.Int(kSceneJsonVersion);
  if (obstacles != nullptr) WriteObstacles(json, *obstacles, steps);
  if (graph != nullptr) WriteWaypoints(json, *graph, steps);
  json.Close('}');
}
