/*
 * Puts a single trace event into words, with record indices turned into the scene's file ids so
 * that a reader can find the waypoints.
 */
#include "lab/trace/trace_text.h"

#include "lab/number_text.h"

namespace {

std::string Id(const LabScene& scene, std::size_t record) {
  return std::to_string(scene.FileId(record));
}

}  // namespace

std::string TraceEventText(const LabScene& scene, const TraceEvent& e) {
  switch (e.kind) {
    case TraceEvent::Kind::look:
    // These kinds read the target without a check, so an event built by hand must have one; only
    // back may lack it.
    case TraceEvent::Kind::forward:
      return std::string(TraceKindName(e.kind)) + " from " + Id(scene, e.from) + " over link " +
             std::to_string(e.link) + " to " + Id(scene, *e.to) + ", distance " +
             NumberText(e.distance);
    case TraceEvent::Kind::back:
      return "back from " + Id(scene, e.from) +
             (e.to ? " to " + Id(scene, *e.to) : ", leaving the route empty");
    case TraceEvent::Kind::goal:
      return "goal: reached " + Id(scene, *e.to) + " from " + Id(scene, e.from);
    case TraceEvent::Kind::giveUp:
      return "give-up: no route from " + Id(scene, e.from) + " to " + Id(scene, *e.to);
  }
  return "";
}
