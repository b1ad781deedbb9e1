#pragma once

#include "scene/link.h"
#include "scene/link_slabs.h"
#include "scene/numbered_list.h"

// A waypoint's outgoing links; ids are numbered per list. The links live in slabs: those of
// the graph that made the waypoint, or the shared ones for a waypoint made outside a graph.
class LinkList final : public NumberedList<Link, LinkRelease> {
 public:
  // Makes a link with the next id from the list's slabs and appends it.
  Link* Create() override { return Adopt(Owner(Slabs().Make())); }

  // The slabs new links come from; a graph gives its own to the waypoints it makes, which
  // then stay in that graph.
  LinkSlabs& Slabs() const { return slabs_ != nullptr ? *slabs_ : LinkSlabs::Shared(); }
  void UseSlabs(LinkSlabs* slabs) { slabs_ = slabs; }

 private:
  LinkSlabs* slabs_ = nullptr;
};
