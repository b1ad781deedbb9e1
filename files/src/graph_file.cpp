#include "files/graph_file.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "byte_source.h"
#include "file_errors.h"
#include "files/file_io.h"
#include "files/file_layout.h"
#include "files/input_file.h"

namespace {

// Whether a link record's bytes in the file are its bytes in memory, so links are copied whole.
constexpr bool kLinksAsStored =
    std::endian::native == std::endian::little && sizeof(LinkRecord) == LinkRecordLayout::kSize &&
    offsetof(LinkRecord, targetFileId) == LinkRecordLayout::kTarget &&
    offsetof(LinkRecord, cost) == LinkRecordLayout::kCost;

// The records' file ids, telling which record is the last with a given id: the one a link
// naming that id leads to. A table by id when the ids lie close together (as the ascending
// ids our writer gives do), otherwise the ids sorted, each with its last record.
class FileIdIndex {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  explicit FileIdIndex(const std::vector<WaypointRecord>& records) {
    if (records.empty()) return;
    const auto [low, high] = std::minmax_element(
        records.begin(), records.end(),
        [](const WaypointRecord& a, const WaypointRecord& b) { return a.fileId < b.fileId; });
    const std::int64_t range = std::int64_t{high->fileId} - low->fileId + 1;
    if (range <= 4 * static_cast<std::int64_t>(records.size()) + 1024) {
      dense_ = true;
      low_ = low->fileId;
      table_.assign(static_cast<std::size_t>(range), kNone);
      for (std::size_t k = 0; k < records.size(); ++k) {
        table_[static_cast<std::size_t>(records[k].fileId - low_)] = static_cast<std::uint32_t>(k);
      }
      whole_ = table_.size() <= std::numeric_limits<std::uint32_t>::max() &&
               std::find(table_.begin(), table_.end(), kNone) == table_.end();
      return;
    }
    sorted_.reserve(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
      sorted_.emplace_back(records[k].fileId, static_cast<std::uint32_t>(k));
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

  // Whether every link leads to a record, without a lookup per link where the table has a
  // record for every id in its range (as the files our writer writes have): then an id is found
  // exactly when it lies in the range. True means Find finds each link's target; false says
  // nothing.
  bool FindsAll(const std::vector<LinkRecord>& links) const {
    if (!whole_) return false;
    // id - low_ in 32 bits, wrapping: an id below low_ gives 2^32 + id - low_, at least
    // 2^31 - low_, which is at least the range, as no id exceeds 2^31 - 1.
    const auto low = static_cast<std::uint32_t>(low_);
    const auto range = static_cast<std::uint32_t>(table_.size());
    bool all = true;
    for (const LinkRecord& l : links) {
      all &= static_cast<std::uint32_t>(l.targetFileId) - low < range;
    }
    return all;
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
  // Dense, with a record for every id of the range.
  bool whole_ = false;
  std::int64_t low_ = 0;
  std::vector<std::uint32_t> table_;
  std::vector<std::pair<std::int32_t, std::uint32_t>> sorted_;
};

void AppendWaypointHeader(FileSink& sink, std::int32_t fileId, const Vec3& position,
                          std::int32_t linkCount) {
  std::uint8_t header[WaypointRecordLayout::kSize];
  StoreInt32(header + WaypointRecordLayout::kFileId, fileId);
  StoreFloat(header + WaypointRecordLayout::kX, position.x);
  StoreFloat(header + WaypointRecordLayout::kY, position.y);
  StoreFloat(header + WaypointRecordLayout::kZ, position.z);
  StoreInt32(header + WaypointRecordLayout::kLinkCount, linkCount);
  sink.Append(header, sizeof header);
}

void AppendLink(FileSink& sink, std::int32_t target, float cost) {
  std::uint8_t link[LinkRecordLayout::kSize];
  StoreInt32(link + LinkRecordLayout::kTarget, target);
  StoreFloat(link + LinkRecordLayout::kCost, cost);
  sink.Append(link, sizeof link);
}

// Reads count links into links, which has room for them.
template <typename Source>
bool ReadLinks(Source& in, LinkRecord* links, std::size_t count) {
  if constexpr (kLinksAsStored) {
    return in.Read(links, count * LinkRecordLayout::kSize);
  } else {
    std::uint8_t chunk[512 * LinkRecordLayout::kSize];
    for (std::size_t done = 0; done < count;) {
      const std::size_t n = std::min<std::size_t>(count - done, 512);
      if (!in.Read(chunk, n * LinkRecordLayout::kSize)) return false;
      for (std::size_t j = 0; j < n; ++j) {
        const std::uint8_t* at = chunk + j * LinkRecordLayout::kSize;
        links[done + j] = {LoadInt32(at + LinkRecordLayout::kTarget),
                           LoadFloat(at + LinkRecordLayout::kCost)};
      }
      done += n;
    }
    return true;
  }
}

// The parser of both the file and bytes in memory. Every size is checked against the size
// before anything is read or allocated for it, so no count can ask for more memory than the
// records of the file itself need.
template <typename Source>
FileResult ParseGraph(Source& in, const std::string& name, StoredGraph& graph,
                      GraphFileReport* report) {
  graph = {};
  const std::int64_t size = in.Size();
  if (report != nullptr) report->fileSize = size;
  if (size < kCountSize) {
    return Damaged(name, size, EndsInside("the waypoint count", size, kCountSize));
  }
  std::uint8_t countBytes[kCountSize];
  if (!in.Read(countBytes, sizeof countBytes)) return in.Failure();
  StoredGraph parsed;
  parsed.count = LoadInt32(countBytes);

  std::int64_t pos = kCountSize;
  if (parsed.count > 0) {
    const auto fits = static_cast<std::size_t>(
        std::min<std::int64_t>(parsed.count, (size - pos) / WaypointRecordLayout::kSize));
    parsed.records.reserve(fits);
    parsed.linkCounts.reserve(fits);
  }
  for (std::int32_t k = 0; k < parsed.count; ++k) {
    const auto record = [k] { return "waypoint record " + std::to_string(k); };
    if (size - pos < WaypointRecordLayout::kSize) {
      return Damaged(name, size, EndsInside(record(), size, pos + WaypointRecordLayout::kSize));
    }
    std::uint8_t header[WaypointRecordLayout::kSize];
    if (!in.Read(header, sizeof header)) return in.Failure();
    const std::int32_t linkCount = LoadInt32(header + WaypointRecordLayout::kLinkCount);
    const std::int64_t links = std::max(linkCount, 0);
    const std::int64_t end = pos + WaypointRecordSize(links);
    if (end > size) return Damaged(name, size, EndsInside(record(), size, end));

    WaypointRecord& w = parsed.records.emplace_back();
    w.fileId = LoadInt32(header + WaypointRecordLayout::kFileId);
    w.position = {LoadFloat(header + WaypointRecordLayout::kX),
                  LoadFloat(header + WaypointRecordLayout::kY),
                  LoadFloat(header + WaypointRecordLayout::kZ)};
    w.links.resize(static_cast<std::size_t>(links));
    if (links > 0 && !ReadLinks(in, w.links.data(), w.links.size())) return in.Failure();
    parsed.linkCounts.push_back(linkCount);
    pos = end;
  }

  if (FileResult checked = CheckGraphLinks(parsed.records, name, report);
      checked.status != FileStatus::Ok) {
    return checked;
  }
  if (report != nullptr) report->recordBytes = pos;
  graph = std::move(parsed);
  return {};
}

// ParseGraph with an allocation failure as a result.
template <typename Source>
FileResult ParseGraphGuarded(Source& in, const std::string& name, StoredGraph& graph,
                             GraphFileReport* report) {
  try {
    return ParseGraph(in, name, graph, report);
  } catch (const std::bad_alloc&) {
    graph = {};
    return ReadFailed(name, ENOMEM);
  }
}

}  // namespace

std::string DanglingLink::Reason() const {
  return "link " + std::to_string(link) + " of waypoint record " + std::to_string(record) +
         " at byte " + std::to_string(offset) + " leads to file id " + std::to_string(target) +
         ", which no waypoint record has";
}

void AppendGraphFile(FileSink& sink, const WaypointGraph& graph) {
  sink.AppendInt32(static_cast<std::int32_t>(graph.items.size()));
  for (const auto& w : graph.items) {
    AppendWaypointHeader(sink, w->id, w->position,
                         static_cast<std::int32_t>(w->links.items.size()));
    for (const auto& link : w->links.items) AppendLink(sink, link->target->id, link->cost);
  }
}

void AppendStoredGraph(FileSink& sink, const StoredGraph& graph) {
  sink.AppendInt32(graph.count);
  for (std::size_t i = 0; i < graph.records.size(); ++i) {
    const WaypointRecord& r = graph.records[i];
    AppendWaypointHeader(sink, r.fileId, r.position, graph.linkCounts[i]);
    if constexpr (kLinksAsStored) {
      sink.Append(r.links.data(), r.links.size() * LinkRecordLayout::kSize);
    } else {
      for (const LinkRecord& l : r.links) AppendLink(sink, l.targetFileId, l.cost);
    }
  }
}

std::vector<std::uint8_t> GraphFileBytes(const WaypointGraph& graph) {
  return BytesOf([&](FileSink& sink) { AppendGraphFile(sink, graph); });
}

std::vector<std::uint8_t> StoredGraphBytes(const StoredGraph& graph) {
  return BytesOf([&](FileSink& sink) { AppendStoredGraph(sink, graph); });
}

FileResult CheckGraphLinks(const std::vector<WaypointRecord>& records, const std::string& name,
                           GraphFileReport* report) {
  const FileIdIndex index(records);
  const std::size_t limit = report != nullptr ? report->danglingLimit : 1;
  DanglingLink first;
  bool any = false;
  std::int64_t start = kCountSize;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::vector<LinkRecord>& links = records[k].links;
    const std::size_t checked = index.FindsAll(links) ? links.size() : 0;
    for (std::size_t j = checked; j < links.size(); ++j) {
      if (index.Find(links[j].targetFileId) != FileIdIndex::kNone) continue;
      const DanglingLink d{start + WaypointRecordSize(static_cast<std::int64_t>(j)),
                           links[j].targetFileId, static_cast<std::int64_t>(k),
                           static_cast<std::int64_t>(j)};
      if (!any) first = d;
      any = true;
      if (report == nullptr) break;
      if (report->dangling.size() == limit) {
        report->moreDangling = true;
        break;
      }
      report->dangling.push_back(d);
    }
    if (any && (report == nullptr || report->moreDangling)) break;
    start += WaypointRecordSize(static_cast<std::int64_t>(links.size()));
  }
  if (!any) return {};
  return Damaged(name, first.offset, first.Reason());
}

FileResult ParseStoredGraph(std::span<const std::uint8_t> bytes, const std::string& name,
                            StoredGraph& graph, GraphFileReport* report) {
  ByteSource in(bytes);
  return ParseGraphGuarded(in, name, graph, report);
}

FileResult ParseGraphRecords(std::span<const std::uint8_t> bytes, const std::string& name,
                             std::vector<WaypointRecord>& records) {
  StoredGraph graph;
  FileResult result = ParseStoredGraph(bytes, name, graph);
  records = std::move(graph.records);
  return result;
}

FileResult ReadStoredGraph(const std::string& path, StoredGraph& graph, GraphFileReport* report) {
  graph = {};
  InputFile in;
  if (FileResult opened = in.Open(path); opened.status != FileStatus::Ok) return opened;
  return ParseGraphGuarded(in, path, graph, report);
}

FileResult ReadGraphRecords(const std::string& path, std::vector<WaypointRecord>& records) {
  StoredGraph graph;
  FileResult result = ReadStoredGraph(path, graph);
  records = std::move(graph.records);
  return result;
}

void ApplyGraphRecords(WaypointGraph& graph, const std::vector<WaypointRecord>& records) {
  assert(graph.items.empty() && "a graph is loaded only into an emptied graph");
  // Each link leads to the waypoint made for the last record with its target's file id: the
  // one a remap from file ids to new ids (later records winning) and a search by the new id
  // find, as the new ids ascend from nextId.
  std::vector<Waypoint*> made;
  std::vector<std::int32_t> ids;
  made.reserve(records.size());
  ids.reserve(records.size());
  graph.items.reserve(records.size());
  for (const WaypointRecord& r : records) {
    Waypoint* w = graph.Create();
    w->position = r.position;
    made.push_back(w);
    ids.push_back(w->id);
  }
  const FileIdIndex index(records);
  for (std::size_t k = 0; k < records.size(); ++k) {
    LinkList& links = made[k]->links;
    const std::vector<LinkRecord>& stored = records[k].links;
    links.items.reserve(stored.size());
    // Each link as Create makes it, its fields set at once; the slabs and the list grow
    // without a check per link beyond what Create itself does.
    LinkSlabs& slabs = links.Slabs();
    std::uint32_t nextId = static_cast<std::uint32_t>(links.nextId);
    for (const LinkRecord& l : stored) {
      const std::uint32_t target = index.Find(l.targetFileId);
      assert(target != FileIdIndex::kNone && "records are checked before they are applied");
      // Everything read before the link is made, so its fields are written once.
      const std::int32_t targetId = ids[target];
      Waypoint* const to = made[target];
      const float cost = l.cost;
      Link* link = slabs.Make(Link{static_cast<std::int32_t>(nextId++), targetId, to, cost});
      links.items.push_back(LinkList::Owner(link));
      links.nextId = static_cast<std::int32_t>(nextId);
    }
  }
}

FileResult WriteGraphFile(const WaypointGraph& graph, const std::string& path) {
  const FileToSave file{path, [&](FileSink& sink) { AppendGraphFile(sink, graph); }};
  return SaveFiles({&file, 1});
}

FileResult ReadGraphFile(WaypointGraph& graph, const std::string& path) {
  std::vector<WaypointRecord> records;
  FileResult result = ReadGraphRecords(path, records);
  if (result.status == FileStatus::Ok) ApplyGraphRecords(graph, records);
  return result;
}
