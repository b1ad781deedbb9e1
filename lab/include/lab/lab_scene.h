#pragma once
// A scene of the lab's own, loaded exactly as the editor loads one: the obstacle records
// appended to an empty set, then the graph records applied to an empty graph.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "files/obstacle_record.h"
#include "files/waypoint_record.h"
#include "scene/obstacle_set.h"
#include "scene/waypoint_graph.h"

class LabScene {
 public:
  LabScene(const std::vector<WaypointRecord>& waypoints,
           const std::vector<ObstacleRecord>& obstacles);
  LabScene(const LabScene&) = delete;
  LabScene& operator=(const LabScene&) = delete;

  // The waypoint made for record i (a fresh graph numbers its waypoints in record order).
  Waypoint* At(std::size_t record) const { return graph.items[record].get(); }
  std::size_t Size() const { return graph.items.size(); }
  // The record index of a waypoint of this scene, found by its id.
  std::size_t IndexOf(const Waypoint& waypoint) const;
  // The file id of record i. A waypoint added after loading (at an index past the records) has
  // none; its id stands for it, the id a save would write.
  std::int32_t FileId(std::size_t record) const {
    return record < fileIds_.size() ? fileIds_[record] : graph.items[record]->id;
  }
  // How many waypoints were loaded.
  std::size_t Records() const { return fileIds_.size(); }

  ObstacleSet obstacles;
  WaypointGraph graph{obstacles};

 private:
  std::vector<std::int32_t> fileIds_;
};
