#pragma once
// How the search and the shortening report: Silent compiles every report away, so the search
// that no one listens to is the search as it was; Reporting passes each one to a listener.

#include <cstddef>

#include "route/route_search_listener.h"

namespace route_report {

struct Silent {
  static constexpr bool kListening = false;
  void Look(const Waypoint&, std::size_t, const Waypoint&, double) {}
  void Forward(const Waypoint&, std::size_t, const Waypoint&, double) {}
  void Back(const Waypoint&, const Waypoint*) {}
  void Goal(const Waypoint&) {}
  void GiveUp() {}
  void Shortcut(std::size_t, std::size_t) {}
};

struct Reporting {
  static constexpr bool kListening = true;
  RouteSearchListener& listener;

  void Look(const Waypoint& from, std::size_t link, const Waypoint& to, double distance) {
    listener.Look(from, link, to, distance);
  }
  void Forward(const Waypoint& from, std::size_t link, const Waypoint& to, double distance) {
    listener.Forward(from, link, to, distance);
  }
  void Back(const Waypoint& from, const Waypoint* to) { listener.Back(from, to); }
  void Goal(const Waypoint& goal) { listener.Goal(goal); }
  void GiveUp() { listener.GiveUp(); }
  void Shortcut(std::size_t from, std::size_t to) { listener.Shortcut(from, to); }
};

}  // namespace route_report
