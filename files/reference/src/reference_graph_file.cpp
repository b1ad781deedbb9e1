/*
 * Writes a waypoint graph as little-endian 32-bit values and reads it back in two passes. The
 * first pass makes waypoints and links in file order, with each link still holding its target's
 * file id, and fills a map from file ids to new ids. The second pass can only start once that map
 * is complete, because a link may lead to a later record. Failures after the file is open leave
 * through one lambda that closes the file, empties the graph and restores its id counter.
 */
#include "files/reference/reference_graph_file.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "files/file_layout.h"

namespace {

// The value's four bytes, least significant first.
void Store(std::uint8_t* bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Shifting the unsigned bits makes the result independent of the host's byte order: 0x01020304
  // is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void WriteInt32(std::FILE* file, std::int32_t value) {
  std::uint8_t bytes[4];
  Store(bytes, value);
  std::fwrite(bytes, 1, 4, file);
}

void WriteFloat(std::FILE* file, float value) {
  WriteInt32(file, std::bit_cast<std::int32_t>(value));
}

// The reader's state: the file, how many bytes it has delivered, and whether a read fell short.
struct Reader {
  std::FILE* file;
  std::int64_t position = 0;
  bool shortRead = false;

  // Reads width bytes into bytes; false (and the position moved by what was there) when the
  // file ends first.
  bool Read(std::uint8_t* bytes, std::size_t width) {
    const std::size_t got = std::fread(bytes, 1, width, file);
    // Counts partial reads too, so the position is the true end of a short file. A 10-byte file
    // with a count of 1 stops 2 bytes into the position, and the message says byte 10 of 24
    // expected.
    position += static_cast<std::int64_t>(got);
    if (got != width) shortRead = true;
    return got == width;
  }
  bool ReadInt32(std::int32_t& value) {
    std::uint8_t bytes[4];
    if (!Read(bytes, 4)) return false;
    value = LoadInt32(bytes);
    return true;
  }
  bool ReadFloat(float& value) {
    std::uint8_t bytes[4];
    if (!Read(bytes, 4)) return false;
    value = LoadFloat(bytes);
    return true;
  }
};

FileResult Damaged(const std::string& path, std::int64_t offset, const std::string& reason) {
  return {FileStatus::Damaged, path + " is damaged: " + reason, offset};
}

std::string EndsInside(const std::string& what, std::int64_t size, std::int64_t expected) {
  return "the file ends inside " + what + " (byte " + std::to_string(size) + " of " +
         std::to_string(expected) + " expected)";
}

}  // namespace

bool ReferenceWriteGraphFile(const NumberedList<Waypoint>& graph, const std::string& path) {
  // This mode empties an existing file at once, before anything is written.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  WriteInt32(file, static_cast<std::int32_t>(graph.items.size()));
  for (const auto& w : graph.items) {
    WriteInt32(file, w->id);
    std::uint8_t position[12];
    Store(position, std::bit_cast<std::int32_t>(w->position.x));
    Store(position + 4, std::bit_cast<std::int32_t>(w->position.y));
    Store(position + 8, std::bit_cast<std::int32_t>(w->position.z));
    std::fwrite(position, 1, 12, file);
    WriteInt32(file, static_cast<std::int32_t>(w->links.items.size()));
    for (const auto& link : w->links.items) {
      // The target's current id is written, so every link must have a non-null target here.
      WriteInt32(file, link->target->id);
      WriteFloat(file, link->cost);
    }
  }
  std::fclose(file);
  return true;
}

FileResult ReferenceReadGraphFile(ReferenceWaypointGraph& graph, const std::string& path,
                                  std::vector<WaypointRecord>* records) {
  if (records != nullptr) records->clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either.
    if (error == ENOENT || error == ENOTDIR) return {FileStatus::Missing, path + " is missing", -1};
    return {FileStatus::FailedIo, "could not read " + path + ": " + std::strerror(error), -1};
  }
  Reader in{file};
  const std::int32_t firstId = graph.nextId;
  std::vector<WaypointRecord> read;
  // Refuses the file: what was made from it goes, and the id counter is put back.
  auto refuse = [&](FileResult result) {
    // Taken first, since closing the file or clearing the graph may change errno.
    const int error = errno;
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    graph.Clear();
    graph.nextId = firstId;
    // A read error also looks like a short read to the caller, so it replaces the damage result
    // passed in.
    if (failed) {
      return FileResult{FileStatus::FailedIo,
                        "could not read " + path + ": " + std::strerror(error), -1};
    }
    return result;
  };

  std::int32_t count = 0;
  if (!in.ReadInt32(count)) {
    return refuse(Damaged(path, in.position, EndsInside("the waypoint count", in.position, 4)));
  }
  std::map<std::int32_t, std::int32_t> remap;
  if (count > 0) {
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int64_t start = in.position;
      const auto record = [k] { return "waypoint record " + std::to_string(k); };
      Waypoint* w = graph.Create();
      WaypointRecord r;
      std::int32_t fileId = 0;
      if (!in.ReadInt32(fileId)) {
        // Until the link count is known, only the record's fixed 20 bytes can be expected: id 4,
        // position 12, link count 4.
        return refuse(Damaged(path, in.position, EndsInside(record(), in.position, start + 20)));
      }
      // A repeated file id overwrites the earlier entry. If records 0 and 2 both have id 7, links
      // to 7 lead to the waypoint of record 2.
      remap[fileId] = w->id;
      r.fileId = fileId;
      std::uint8_t position[12];
      if (!in.Read(position, 12)) {
        return refuse(Damaged(path, in.position, EndsInside(record(), in.position, start + 20)));
      }
      w->position = {LoadFloat(position), LoadFloat(position + 4), LoadFloat(position + 8)};
      r.position = w->position;
      std::int32_t linkCount = 0;
      if (!in.ReadInt32(linkCount)) {
        return refuse(Damaged(path, in.position, EndsInside(record(), in.position, start + 20)));
      }
      if (linkCount > 0) {
        // Widened before use so that a huge link count cannot overflow. A record at byte 4 with 3
        // links ends at 4 + 20 + 24 = 48.
        const std::int64_t end = start + 20 + 8 * static_cast<std::int64_t>(linkCount);
        for (std::int32_t j = 0; j < linkCount; ++j) {
          std::int32_t target = 0;
          if (!in.ReadInt32(target)) {
            return refuse(Damaged(path, in.position, EndsInside(record(), in.position, end)));
          }
          Link* link = w->links.Create();
          link->targetId = target;
          float cost = 0.0f;
          const bool read = in.ReadFloat(cost);
          link->cost = cost;
          if (!read) {
            return refuse(Damaged(path, in.position, EndsInside(record(), in.position, end)));
          }
          // The record keeps the file id, while the graph's link gets a new id later.
          if (records != nullptr) r.links.push_back({target, link->cost});
        }
      }
      if (records != nullptr) read.push_back(std::move(r));
    }
  }

  // Offsets are recomputed from the link counts, starting after the 4-byte waypoint count. Link 1
  // of record 0 is at 4 + 20 + 8 = 32.
  std::int64_t recordStart = 4;
  for (std::size_t k = 0; k < graph.items.size(); ++k) {
    Waypoint& w = *graph.items[k];
    for (std::size_t j = 0; j < w.links.items.size(); ++j) {
      Link& link = *w.links.items[j];
      const auto entry = remap.find(link.targetId);
      if (entry == remap.end()) {
        const std::int64_t offset = recordStart + 20 + 8 * static_cast<std::int64_t>(j);
        return refuse(Damaged(path, offset,
                              "link " + std::to_string(j) + " of waypoint record " +
                                  std::to_string(k) + " at byte " + std::to_string(offset) +
                                  " leads to file id " + std::to_string(link.targetId) +
                                  ", which no waypoint record has"));
      }
      Waypoint* target = graph.FindWaypoint(entry->second);
      link.target = target;
      // Replaces the file id, which the lookup above needed, with the new id.
      link.targetId = target->id;
    }
    recordStart += 20 + 8 * static_cast<std::int64_t>(w.links.items.size());
  }
  std::fclose(file);
  // Handed over only after every link has resolved, so a refused file leaves the caller's list
  // empty.
  if (records != nullptr) *records = std::move(read);
  return {};
}
