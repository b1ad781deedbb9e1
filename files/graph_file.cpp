/*
 * Converts a waypoint graph to and from its binary file: a waypoint count, then for each waypoint
 * a 20-byte header followed by its 8-byte links. Loading runs in two stages: the bytes are first
 * parsed into plain records and checked in full, and only then are the records turned into
 * waypoints and links. A damaged file is therefore reported before the graph is touched. Links are
 * stored as file ids, which are translated to the ids of the newly made waypoints.
 */
#include "files/graph_file.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "files/damaged_file.h"
#include "files/file_io.h"
#include "files/little_endian.h"

namespace {

constexpr std::int64_t kCountSize = 4;
constexpr std::int64_t kHeaderSize = 20;  // file id, position, link count
constexpr std::int64_t kLinkSize = 8;

}  // namespace

std::vector<std::uint8_t> GraphFileBytes(const WaypointGraph& graph) {
  std::vector<std::uint8_t> bytes;
  AppendInt32(bytes, static_cast<std::int32_t>(graph.items.size()));
  for (const auto& w : graph.items) {
    AppendInt32(bytes, w->id);
    AppendFloat(bytes, w->position.x);
    AppendFloat(bytes, w->position.y);
    AppendFloat(bytes, w->position.z);
    // The link count goes before the links because the reader needs it to find where the record
    // ends.
    AppendInt32(bytes, static_cast<std::int32_t>(w->links.items.size()));
    for (const auto& link : w->links.items) {
      AppendInt32(bytes, link->target->id);
      AppendFloat(bytes, link->cost);
    }
  }
  return bytes;
}

FileResult ParseGraphRecords(std::span<const std::uint8_t> bytes, const std::string& name,
                             std::vector<WaypointRecord>& records) {
  records.clear();
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size < kCountSize) {
    return Damaged(name, size, EndsInside("the waypoint count", size, kCountSize));
  }
  const std::int32_t count = LoadInt32(bytes.data());
  // A count of zero or less is an empty graph, not damage.
  if (count <= 0) return {};

  // Every size is checked against the bytes that remain before anything is allocated for it,
  // so no count can ask for more memory than the file itself takes.
  std::vector<WaypointRecord> parsed;
  std::vector<std::int64_t> starts;
  // The count is capped by how many headers the remaining bytes could hold: a 44-byte file
  // claiming a million records reserves room for (44 - 4) / 20 = 2.
  parsed.reserve(
      static_cast<std::size_t>(std::min<std::int64_t>(count, (size - kCountSize) / kHeaderSize)));
  std::int64_t pos = kCountSize;
  for (std::int32_t k = 0; k < count; ++k) {
    const auto record = [k] { return "waypoint record " + std::to_string(k); };
    if (size - pos < kHeaderSize) {
      return Damaged(name, size, EndsInside(record(), size, pos + kHeaderSize));
    }
    const std::uint8_t* at = bytes.data() + pos;
    WaypointRecord w;
    w.fileId = LoadInt32(at);
    w.position = {LoadFloat(at + 4), LoadFloat(at + 8), LoadFloat(at + 12)};
    const std::int32_t linkCount = LoadInt32(at + 16);
    // A negative link count is read as no links.
    const std::int64_t links = std::max(linkCount, 0);
    // Worked out in 64 bits, so even the largest link count cannot overflow. A record at byte 4
    // with 2 links ends at 4 + 20 + 16 = 40, where the next one starts.
    const std::int64_t end = pos + kHeaderSize + kLinkSize * links;
    if (end > size) return Damaged(name, size, EndsInside(record(), size, end));
    w.links.reserve(static_cast<std::size_t>(links));
    for (std::int64_t j = 0; j < links; ++j) {
      const std::uint8_t* link = at + kHeaderSize + kLinkSize * j;
      w.links.push_back({LoadInt32(link), LoadFloat(link + 4)});
    }
    parsed.push_back(std::move(w));
    starts.push_back(pos);
    pos = end;
  }

  // Every link must lead to a waypoint of the file.
  std::vector<std::int32_t> ids;
  ids.reserve(parsed.size());
  for (const WaypointRecord& w : parsed) ids.push_back(w.fileId);
  // Sorted for the binary search below; repeated ids do no harm there.
  std::sort(ids.begin(), ids.end());
  for (std::size_t k = 0; k < parsed.size(); ++k) {
    for (std::size_t j = 0; j < parsed[k].links.size(); ++j) {
      const std::int32_t target = parsed[k].links[j].targetFileId;
      if (std::binary_search(ids.begin(), ids.end(), target)) continue;
      // Link 1 of a record starting at byte 4 lies at 4 + 20 + 8 = 32.
      const std::int64_t offset =
          starts[k] + kHeaderSize + kLinkSize * static_cast<std::int64_t>(j);
      return Damaged(name, offset,
                     "link " + std::to_string(j) + " of waypoint record " + std::to_string(k) +
                         " at byte " + std::to_string(offset) + " leads to file id " +
                         std::to_string(target) + ", which no waypoint record has");
    }
  }
  // Handed over only after every check has passed, so on damage the caller's vector stays empty.
  records = std::move(parsed);
  return {};
}

FileResult ReadGraphRecords(const std::string& path, std::vector<WaypointRecord>& records) {
  records.clear();
  std::vector<std::uint8_t> bytes;
  if (FileResult read = ReadWholeFile(path, bytes); read.status != FileStatus::Ok) return read;
  return ParseGraphRecords(bytes, path, records);
}

// Needs records whose links all lead to a file id among them, as ParseGraphRecords ensures. Two
// passes are needed because a link may lead to a later record: if record 0 links to the file id of
// record 1, that waypoint does not exist yet when the link is made.
void ApplyGraphRecords(WaypointGraph& graph, const std::vector<WaypointRecord>& records) {
  assert(graph.items.empty() && "a graph is loaded only into an emptied graph");
  // File id to the id of the waypoint made for it; a later record with the same file id wins.
  std::map<std::int32_t, std::int32_t> remap;
  const std::size_t first = graph.items.size();
  for (const WaypointRecord& r : records) {
    Waypoint* w = graph.Create();
    remap[r.fileId] = w->id;
    w->position = r.position;
    for (const LinkRecord& l : r.links) {
      Link* link = w->links.Create();
      link->targetId = l.targetFileId;  // a file id until the second pass
      link->cost = l.cost;
    }
  }
  // Second pass: every target is known now.
  for (std::size_t i = first; i < graph.items.size(); ++i) {
    for (const auto& link : graph.items[i]->links.items) {
      // Until this point targetId holds a file id; afterwards it and the pointer both name the new
      // waypoint.
      const auto entry = remap.find(link->targetId);
      assert(entry != remap.end() && "records are checked before they are applied");
      Waypoint* target = graph.FindWaypoint(entry->second);
      link->target = target;
      link->targetId = target->id;
    }
  }
}

FileResult WriteGraphFile(const WaypointGraph& graph, const std::string& path) {
  return ReplaceFile(path, GraphFileBytes(graph));
}

// The graph must be empty on entry. If reading or parsing fails, it is left as it was and the
// failure is returned.
FileResult ReadGraphFile(WaypointGraph& graph, const std::string& path) {
  std::vector<WaypointRecord> records;
  FileResult result = ReadGraphRecords(path, records);
  if (result.status == FileStatus::Ok) ApplyGraphRecords(graph, records);
  return result;
}
