#include "files/graph_file.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "damaged_file.h"
#include "files/file_io.h"
#include "files/little_endian.h"

namespace {

constexpr std::int64_t kCountSize = 4;
constexpr std::int64_t kHeaderSize = 20;  // file id, position, link count
constexpr std::int64_t kLinkSize = 8;

// Whether a link record's bytes in the file are its bytes in memory, so links are copied whole.
constexpr bool kLinksAsStored =
    std::endian::native == std::endian::little && sizeof(LinkRecord) == kLinkSize &&
    offsetof(LinkRecord, targetFileId) == 0 && offsetof(LinkRecord, cost) == 4;

void StoreInt32(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  at[0] = static_cast<std::uint8_t>(bits);
  at[1] = static_cast<std::uint8_t>(bits >> 8);
  at[2] = static_cast<std::uint8_t>(bits >> 16);
  at[3] = static_cast<std::uint8_t>(bits >> 24);
}

void StoreFloat(std::uint8_t* at, float value) {
  StoreInt32(at, std::bit_cast<std::int32_t>(value));
}

// The records' file ids, telling which record is the last with a given id: the one a link
// naming that id leads to. A table by id when the ids lie close together (as the ascending
// ids our writer gives do), otherwise the ids sorted, each with its last record.
class FileIdIndex {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  explicit FileIdIndex(const std::vector<std::int32_t>& ids) {
    if (ids.empty()) return;
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    const std::int64_t range = std::int64_t{*high} - *low + 1;
    if (range <= 4 * static_cast<std::int64_t>(ids.size()) + 1024) {
      dense_ = true;
      low_ = *low;
      table_.assign(static_cast<std::size_t>(range), kNone);
      for (std::size_t k = 0; k < ids.size(); ++k) {
        table_[static_cast<std::size_t>(ids[k] - low_)] = static_cast<std::uint32_t>(k);
      }
      return;
    }
    sorted_.reserve(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) {
      sorted_.emplace_back(ids[k], static_cast<std::uint32_t>(k));
    }
    // By id, then by record, so the last of each id is the one kept.
    if (!std::is_sorted(sorted_.begin(), sorted_.end())) std::sort(sorted_.begin(), sorted_.end());
    std::size_t kept = 0;
    for (std::size_t k = 0; k < sorted_.size(); ++k) {
      if (k + 1 < sorted_.size() && sorted_[k + 1].first == sorted_[k].first) continue;
      sorted_[kept++] = sorted_[k];
    }
    sorted_.resize(kept);
  }

  // The last record with id, or kNone.
  std::uint32_t Find(std::int32_t id) const {
    if (dense_) {
      const std::int64_t at = id - low_;
      if (at < 0 || at >= static_cast<std::int64_t>(table_.size())) return kNone;
      return table_[static_cast<std::size_t>(at)];
    }
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(),
                                     std::pair<std::int32_t, std::uint32_t>{id, 0});
    return it != sorted_.end() && it->first == id ? it->second : kNone;
  }

 private:
  bool dense_ = false;
  std::int64_t low_ = 0;
  std::vector<std::uint32_t> table_;
  std::vector<std::pair<std::int32_t, std::uint32_t>> sorted_;
};

std::vector<std::int32_t> FileIds(const std::vector<WaypointRecord>& records) {
  std::vector<std::int32_t> ids;
  ids.reserve(records.size());
  for (const WaypointRecord& r : records) ids.push_back(r.fileId);
  return ids;
}

}  // namespace

std::vector<std::uint8_t> GraphFileBytes(const WaypointGraph& graph) {
  std::size_t size = kCountSize;
  for (const auto& w : graph.items) size += kHeaderSize + kLinkSize * w->links.items.size();
  std::vector<std::uint8_t> bytes(size);
  std::uint8_t* at = bytes.data();
  StoreInt32(at, static_cast<std::int32_t>(graph.items.size()));
  at += kCountSize;
  for (const auto& w : graph.items) {
    StoreInt32(at, w->id);
    StoreFloat(at + 4, w->position.x);
    StoreFloat(at + 8, w->position.y);
    StoreFloat(at + 12, w->position.z);
    StoreInt32(at + 16, static_cast<std::int32_t>(w->links.items.size()));
    at += kHeaderSize;
    for (const auto& link : w->links.items) {
      StoreInt32(at, link->target->id);
      StoreFloat(at + 4, link->cost);
      at += kLinkSize;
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
  if (count <= 0) return {};

  // Every size is checked against the bytes that remain before anything is allocated for it,
  // so no count can ask for more memory than the file itself takes.
  std::vector<WaypointRecord> parsed;
  std::vector<std::int64_t> starts;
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
    const std::int64_t links = std::max(linkCount, 0);
    const std::int64_t end = pos + kHeaderSize + kLinkSize * links;
    if (end > size) return Damaged(name, size, EndsInside(record(), size, end));
    if constexpr (kLinksAsStored) {
      w.links.resize(static_cast<std::size_t>(links));
      if (links > 0) {
        std::memcpy(w.links.data(), at + kHeaderSize, static_cast<std::size_t>(kLinkSize * links));
      }
    } else {
      w.links.reserve(static_cast<std::size_t>(links));
      for (std::int64_t j = 0; j < links; ++j) {
        const std::uint8_t* link = at + kHeaderSize + kLinkSize * j;
        w.links.push_back({LoadInt32(link), LoadFloat(link + 4)});
      }
    }
    parsed.push_back(std::move(w));
    starts.push_back(pos);
    pos = end;
  }

  // Every link must lead to a waypoint of the file.
  const FileIdIndex index(FileIds(parsed));
  for (std::size_t k = 0; k < parsed.size(); ++k) {
    for (std::size_t j = 0; j < parsed[k].links.size(); ++j) {
      const std::int32_t target = parsed[k].links[j].targetFileId;
      if (index.Find(target) != FileIdIndex::kNone) continue;
      const std::int64_t offset =
          starts[k] + kHeaderSize + kLinkSize * static_cast<std::int64_t>(j);
      return Damaged(name, offset,
                     "link " + std::to_string(j) + " of waypoint record " + std::to_string(k) +
                         " at byte " + std::to_string(offset) + " leads to file id " +
                         std::to_string(target) + ", which no waypoint record has");
    }
  }
  records = std::move(parsed);
  return {};
}

FileResult ReadGraphRecords(const std::string& path, std::vector<WaypointRecord>& records) {
  records.clear();
  std::vector<std::uint8_t> bytes;
  if (FileResult read = ReadWholeFile(path, bytes); read.status != FileStatus::Ok) return read;
  return ParseGraphRecords(bytes, path, records);
}

void ApplyGraphRecords(WaypointGraph& graph, const std::vector<WaypointRecord>& records) {
  assert(graph.items.empty() && "a graph is loaded only into an emptied graph");
  // Each link leads to the waypoint made for the last record with its target's file id: the
  // one a remap from file ids to new ids (later records winning) and a search by the new id
  // find, as the new ids ascend from nextId.
  std::vector<Waypoint*> made;
  made.reserve(records.size());
  for (const WaypointRecord& r : records) {
    Waypoint* w = graph.Create();
    w->position = r.position;
    made.push_back(w);
  }
  const FileIdIndex index(FileIds(records));
  for (std::size_t k = 0; k < records.size(); ++k) {
    LinkList& links = made[k]->links;
    links.items.reserve(records[k].links.size());
    for (const LinkRecord& l : records[k].links) {
      const std::uint32_t target = index.Find(l.targetFileId);
      assert(target != FileIdIndex::kNone && "records are checked before they are applied");
      Link* link = links.Create();
      link->target = made[target];
      link->targetId = link->target->id;
      link->cost = l.cost;
    }
  }
}

FileResult WriteGraphFile(const WaypointGraph& graph, const std::string& path) {
  return ReplaceFile(path, GraphFileBytes(graph));
}

FileResult ReadGraphFile(WaypointGraph& graph, const std::string& path) {
  std::vector<WaypointRecord> records;
  FileResult result = ReadGraphRecords(path, records);
  if (result.status == FileStatus::Ok) ApplyGraphRecords(graph, records);
  return result;
}
