// Feeds arbitrary bytes to the graph file reader. A sound file must load with every link
// leading to the waypoint of the last record with its target's file id, keep every value bit
// for bit and save back to a sound file; a refused one must say where, and hand back nothing.
// Loaded graphs are then searched and the route shortened, as the editor would.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "files/graph_file.h"
#include "route/route_search.h"
#include "fuzz_check.h"

namespace {


bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<WaypointRecord> records;
  const FileResult result =
      ParseGraphRecords(std::span<const std::uint8_t>(data, size), "path.dat", records);
  if (result.status == FileStatus::Damaged) {
    Check(records.empty());
    Check(result.offset >= 0 && static_cast<std::size_t>(result.offset) <= size);
    Check(result.message.rfind("path.dat is damaged: ", 0) == 0);
    return 0;
  }
  Check(result.status == FileStatus::Ok && result.offset == -1);

  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};
  graph.nextId = 5;
  ApplyGraphRecords(graph, records);
  Check(graph.items.size() == records.size());

  std::map<std::int32_t, const Waypoint*> lastWithFileId;
  for (std::size_t k = 0; k < records.size(); ++k) {
    lastWithFileId[records[k].fileId] = graph.items[k].get();
  }
  for (std::size_t k = 0; k < records.size(); ++k) {
    const Waypoint& w = *graph.items[k];
    Check(w.id == 5 + static_cast<std::int32_t>(k));
    Check(SameBits(w.position.x, records[k].position.x));
    Check(SameBits(w.position.y, records[k].position.y));
    Check(SameBits(w.position.z, records[k].position.z));
    Check(w.links.items.size() == records[k].links.size());
    for (std::size_t j = 0; j < w.links.items.size(); ++j) {
      const Link& link = *w.links.items[j];
      Check(link.id == static_cast<std::int32_t>(j));
      Check(link.target == lastWithFileId.at(records[k].links[j].targetFileId));
      Check(link.targetId == link.target->id);
      Check(SameBits(link.cost, records[k].links[j].cost));
    }
  }

  const std::vector<std::uint8_t> saved = GraphFileBytes(graph);
  std::vector<WaypointRecord> again;
  Check(ParseGraphRecords(saved, "path.dat", again).status == FileStatus::Ok);
  Check(again.size() == records.size());

  if (!graph.items.empty()) {
    RouteSearch search;
    search.start = graph.items.front().get();
    search.goal = graph.items.back().get();
    const bool found = search.FindRoute();
    Check(found == !search.routeList.items.empty());
    search.ShortenRoute();
    if (found) {
      Check(search.routeList.items.front()->waypoint == search.start);
      Check(search.routeList.items.back()->waypoint == search.goal);
    }
  }
  return 0;
}
