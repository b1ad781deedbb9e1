#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/link_slabs.h"
#include "scene/numbered_list.h"
#include "scene/obstacle_set.h"
#include "scene/sight_index.h"
#include "scene/vec3.h"
#include "scene/waypoint.h"

// The scene's waypoints, in ascending id order, with their visibility links. The obstacles
// are read through the set given at construction, never changed.
//
// Rebuilds give exactly the links of testing every other waypoint against every obstacle, but
// reach them faster: a grid over the obstacles limits each sight test to the obstacles near
// the sight segment, and a waypoint rebuilt again with no obstacle changed since reuses the
// answers of its last rebuild for the waypoints it tested then (in its own direction only),
// testing just the ones added or moved since. Everything reused is checked against the live
// obstacles and positions first, since both are public and anyone may change them.
//
// The links of the waypoints the graph makes live in the graph's slabs (link_slabs.h); a
// rebuild renews a waypoint's links in their own slots, in order. Such a waypoint stays in
// this graph for its whole life.
class WaypointGraph final : public NumberedList<Waypoint> {
 public:
  explicit WaypointGraph(const ObstacleSet& obstacles);
  // Destroys the waypoints (with their links) before the slabs.
  ~WaypointGraph();
  WaypointGraph(const WaypointGraph&) = delete;
  WaypointGraph& operator=(const WaypointGraph&) = delete;

  const ObstacleSet& Obstacles() const { return obstacles_; }

  // Makes a waypoint with the next id, its links to come from the graph's slabs.
  Waypoint* Create() override;
  // The slabs the links of this graph's waypoints live in.
  const LinkSlabs& Slabs() const { return slabs_; }

  // Appends a waypoint at position and links it: its own links, then those of every waypoint
  // it sees are rebuilt.
  Waypoint* AddWaypoint(const Vec3& position);
  // The waypoint nearest to position (no distance limit), or null for an empty graph. Ties
  // fall by comparing each double distance with the best one stored as float.
  Waypoint* FindNearest(const Vec3& position) const;
  // Destroys the waypoint FindNearest would return and drops every link to it.
  void RemoveNearest(const Vec3& position);
  // Replaces w's links by one to every other waypoint it sees, in list order; link ids keep
  // counting.
  void RebuildLinks(Waypoint* w);
  // id -1: rebuilds every waypoint. added: rebuilds the new waypoint, then every waypoint it
  // links to. Otherwise drops every link whose targetId is id.
  void UpdateLinks(std::int32_t id, bool added);
  // The waypoint with id, by halving over the ascending ids, or null.
  Waypoint* FindWaypoint(std::int32_t id) const;
  // Whether the obstacle blocks the sight segment from `from` to `to`, both ends included.
  // Exact in integers for every input: nothing overflows.
  static bool BlocksSight(const Waypoint& from, const Waypoint& to, const Obstacle& obstacle);

 private:
  // Syncs the obstacle index and the roster with the live scene; once per operation, since
  // nothing else runs while the operation does.
  void Prepare();
  // RebuildLinks once prepared.
  void Rebuild(Waypoint* w);

  const ObstacleSet& obstacles_;
  SightIndex index_;
  LinkSlabs slabs_;

  // Every waypoint the graph has prepared, in list order: new ones are appended, and an entry
  // whose waypoint is no longer found in its place in the list is marked gone for good (its
  // waypoint may be destroyed; a gone entry is never read). So the present entries are
  // exactly items, in order, with their serials, ids and truncated positions, and a memo that
  // tested the entries below some index has tested every present waypoint there.
  struct Entry {
    Waypoint* waypoint;
    std::int32_t id;
    bool present;
  };
  struct Roster {
    std::uint64_t id = 0;
    // What a link to the entry takes, and whether it is present; read by every rebuild.
    std::vector<Entry> entries;
    std::vector<std::uint64_t> serials;
    // Truncated positions, as the crossing test takes them.
    std::vector<std::int32_t> xs;
    std::vector<std::int32_t> zs;
    std::size_t gone = 0;
  };
  Roster roster_;
};
