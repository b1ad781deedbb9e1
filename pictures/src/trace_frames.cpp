/*
 * Turns a recorded search into pictures, one for each event and, when a route was found, two more
 * for the route as found and as shortened. A replay takes the events in order: looks go straight
 * onto a layer that keeps growing, while steps and the current route are remembered and redrawn
 * over a copy of that layer. The pixel and the vector version build the same sequence of frames
 * and hand each to a callback, which ends the run by returning false.
 */
#include "pictures/trace_frames.h"

#include <set>
#include <string>
#include <tuple>

#include "lab/number_text.h"
#include "lab/trace/trace_text.h"
#include "pictures/overlay.h"
#include "pictures/overlay_colour.h"
#include "pictures/route_on_top.h"

namespace colour = overlay_colour;

namespace {

// What the events up to the last one taken leave drawn: the links looked at (drawn thin as each
// is taken), the steps forward and back, and the route the search stands on.
class TraceReplay {
 public:
  // The start is already on the route, so there is a current waypoint before the first step is
  // taken.
  TraceReplay(const LabScene& scene, const SearchTrace& trace)
      : scene_(scene), trace_(trace), route_{trace.start} {}

  // Takes event k, the one after the last taken; a look is drawn onto looks.
  void Take(std::size_t k, Overlay& looks) {
    const TraceEvent& e = trace_.events[k];
    last_ = k;
    const PixelPoint from = Pixel(e.from);
    switch (e.kind) {
      case TraceEvent::Kind::look:
        // A look or a forward event must carry a destination, as e.to is dereferenced without a
        // test.
        looks.Line(from, Pixel(*e.to), colour::kOrange);
        break;
      case TraceEvent::Kind::forward:
        steps_.push_back({from, Pixel(*e.to), colour::kRed});
        route_.push_back(*e.to);
        break;
      case TraceEvent::Kind::back:
        // A back event without a destination adds no line but still pops. From start A, forward to
        // B makes the route A, B; back to A leaves A; a further back without a destination empties
        // it, and no waypoint is drawn.
        if (e.to) steps_.push_back({from, Pixel(*e.to), colour::kPurple});
        if (!route_.empty()) route_.pop_back();
        break;
      case TraceEvent::Kind::goal:
      case TraceEvent::Kind::giveUp:
        break;
    }
  }

  // The last event's overlay, onto o's surface (clipped to the client area, height rows): the
  // link looked at now stands out; the steps are drawn over every link looked at.
  void DrawOver(Overlay& o, LONG height) const {
    // Needs at least one event taken. The steps are redrawn from their list for every frame,
    // because on the shared layer a later look would cover them.
    const TraceEvent& e = trace_.events[last_];
    if (e.kind == TraceEvent::Kind::look) o.ThickLine(Pixel(e.from), Pixel(*e.to), colour::kOrange);
    for (const Step& s : steps_) o.ThickLine(s.from, s.to, s.colour);
    MarkEnds(o, height);
    if (!route_.empty()) {
      // Black goes first so that the smaller gold square leaves it showing as a rim.
      o.Square(Pixel(route_.back()), 5, colour::kBlack);
      o.Square(Pixel(route_.back()), 4, colour::kGold);
    }
  }

  // The start and the goal, named.
  void MarkEnds(Overlay& o, LONG height) const {
    o.Name(Pixel(trace_.start), "start", height);
    o.Name(Pixel(trace_.goal), "goal", height);
  }

  PixelPoint Pixel(std::size_t record) const { return PixelOf(scene_.At(record)->position); }

 private:
  struct Step {
    PixelPoint from, to;
    std::uint32_t colour;
  };
  const LabScene& scene_;
  const SearchTrace& trace_;
  std::vector<Step> steps_;
  std::vector<std::size_t> route_;
  std::size_t last_ = 0;
};

void DrawCaption(Overlay& o, LONG left, LONG top, const LabScene& scene, const SearchTrace& trace,
                 std::size_t k) {
  // k counts from zero and the text from one: k = 0 with 12 events reads "event 1 of 12".
  o.Text(left, top,
         "event " + std::to_string(k + 1) + " of " + std::to_string(trace.events.size()) + ": " +
             TraceEventText(scene, trace.events[k]));
  LONG x = left;
  const LONG y = top + kStripLine;
  x = o.LineEntry(x, y, colour::kOrange, "looked at");
  x = o.LineEntry(x, y, colour::kRed, "taken");
  x = o.LineEntry(x, y, colour::kPurple, "backed up");
  o.SwatchEntry(x, y, colour::kGold, "current waypoint");
}

}  // namespace

void DrawTraceOverlay(Surface& picture, LONG clientWidth, LONG clientHeight,
                      const LabScene& scene, const SearchTrace& trace, std::size_t k) {
  const RECT client{0, 0, clientWidth, clientHeight};
  TraceReplay replay(scene, trace);
  Overlay looks(picture);
  looks.ClipTo(&client);
  // Replays from the first event, so the cost grows with k, which must be less than the number of
  // events.
  for (std::size_t i = 0; i <= k; ++i) replay.Take(i, looks);
  Overlay o(picture);
  o.ClipTo(&client);
  replay.DrawOver(o, clientHeight);
}

void DrawTraceCaption(Surface& picture, LONG left, LONG top, const LabScene& scene,
                      const SearchTrace& trace, std::size_t k) {
  Overlay o(picture);
  DrawCaption(o, left, top, scene, trace, k);
}

void DrawTraceFrame(Surface& picture, const LabScene& scene, const SearchTrace& trace,
                    std::size_t k) {
  // The picture must already include the caption strip as its last rows; the rest is the client
  // area.
  const LONG height = picture.height - kTraceCaptionRows;
  DrawTraceOverlay(picture, picture.width, height, scene, trace, k);
  DrawTraceCaption(picture, kStripMargin, height + kStripMargin, scene, trace, k);
}

TraceFrames::TraceFrames(const LabScene& scene, const SearchTrace& trace,
                         const TracePaintings& paintings)
    : scene_(scene),
      trace_(trace),
      paintings_(paintings),
      base_(WithStrip(paintings.plain, kTraceCaptionRows)) {}

std::size_t TraceFrames::Count() const {
  // Must match the number of callbacks a full Draw or List makes: 12 events give 14 frames with a
  // route found, 12 without.
  return trace_.events.size() + (trace_.routes.greedy.found ? 2 : 0);
}

std::vector<std::uint32_t> TraceFrames::Palette() const {
  // White is entered in both the list and the set, so it stays first and appears once; the others
  // follow in order of first appearance.
  std::vector<std::uint32_t> palette = {colour::kWhite};
  std::set<std::uint32_t> seen = {colour::kWhite};
  const auto add = [&](std::uint32_t c) {
    if (seen.insert(c).second) palette.push_back(c);
  };
  for (const Surface* s : {&base_, &paintings_.greedy, &paintings_.shortened})
    for (std::uint32_t p : s->pixels) add(p);
  for (std::uint32_t c : {colour::kBlack, colour::kOrange, colour::kRed, colour::kPurple,
                          colour::kGold, colour::kEditorRoute})
    add(c);
  return palette;
}

bool TraceFrames::Draw(const std::function<bool(const Surface&, bool)>& each) {
  const LONG width = paintings_.plain.width, height = paintings_.plain.height;
  const RECT client{0, 0, width, height};
  TraceReplay replay(scene_, trace_);
  Surface looked = base_;
  Overlay looks(looked);
  looks.ClipTo(&client);
  Surface frame;
  for (std::size_t k = 0; k < trace_.events.size(); ++k) {
    // The look has to reach the shared layer before the copy is taken, so that it shows in frame k
    // and later ones; steps and marks go onto the copy alone.
    replay.Take(k, looks);
    frame = looked;
    Overlay o(frame);
    o.ClipTo(&client);
    replay.DrawOver(o, height);
    // The caption starts below the client area, so the clip has to be lifted first.
    o.ClipTo(nullptr);
    DrawCaption(o, kStripMargin, height + kStripMargin, scene_, trace_, k);
    if (!each(frame, false)) return false;
  }
  if (!trace_.routes.greedy.found) return true;
  const EditorRoute& greedy = trace_.routes.greedy;
  const EditorRoute& shortened = trace_.routes.shortened;
  const std::string found = "the route found: " + Counted(greedy.steps.size(), "step") +
                            ", length " + NumberText(greedy.length);
  // The sizes are unsigned, so this relies on the shortened route having no more steps than the
  // found one: 9 and 5 give 4 dropped.
  const std::string cut = "shortened: " + Counted(shortened.steps.size(), "step") + ", length " +
                          NumberText(shortened.length) + ", " +
                          Counted(greedy.steps.size() - shortened.steps.size(), "step") +
                          " dropped";
  // The editor's drawing of each route on top of a gold band that shows where it runs.
  for (const auto& [painting, route, text] :
       {std::tuple{&paintings_.greedy, &greedy.steps, found},
        std::tuple{&paintings_.shortened, &shortened.steps, cut}}) {
    frame = base_;
    Overlay o(frame);
    o.ClipTo(&client);
    // Testing i + 1 keeps an empty route from wrapping below zero; n records give n - 1 segments.
    for (std::size_t i = 0; i + 1 < route->size(); ++i)
      o.ThickLine(replay.Pixel((*route)[i]), replay.Pixel((*route)[i + 1]), colour::kGold);
    replay.MarkEnds(o, height);
    // Comes after the band and the marks so that the editor's route covers them. Both paintings
    // must share the frame's width and lack its strip, so that indexes agree and the strip stays
    // untouched.
    PutRouteOnTop(frame, *painting, paintings_.plain);
    o.ClipTo(nullptr);
    o.Text(kStripMargin, height + kStripMargin, text);
    const LONG y = height + kStripMargin + kStripLine;
    const LONG x = o.LineEntry(kStripMargin, y, colour::kEditorRoute,
                               "the route as the editor draws it, with its step numbers");
    o.LineEntry(x, y, colour::kGold, "its steps");
    if (!each(frame, true)) return false;
  }
  return true;
}

bool TraceFrames::List(const std::function<bool(const VectorDrawing&, bool)>& each) {
  const LONG height = paintings_.plain.height;
  VectorDrawing base = paintings_.plainList;
  base.height = height + kTraceCaptionRows;
  base.Fill(0, height, base.width, base.height, colour::kWhite);
  // The overlays draw into an empty surface: they only list.
  Surface none;
  TraceReplay replay(scene_, trace_);
  VectorDrawing looked = base;
  Overlay looks(none);
  looks.ListInto(&looked);
  for (std::size_t k = 0; k < trace_.events.size(); ++k) {
    // The growing list takes the look first, then its copy takes the steps, marks and caption, as
    // in Draw.
    replay.Take(k, looks);
    VectorDrawing frame = looked;
    Overlay o(none);
    o.ListInto(&frame);
    replay.DrawOver(o, height);
    DrawCaption(o, kStripMargin, height + kStripMargin, scene_, trace_, k);
    if (!each(frame, false)) return false;
  }
  if (!trace_.routes.greedy.found) return true;
  const EditorRoute& greedy = trace_.routes.greedy;
  const EditorRoute& shortened = trace_.routes.shortened;
  const std::string found = "the route found: " + Counted(greedy.steps.size(), "step") +
                            ", length " + NumberText(greedy.length);
  const std::string cut = "shortened: " + Counted(shortened.steps.size(), "step") + ", length " +
                          NumberText(shortened.length) + ", " +
                          Counted(greedy.steps.size() - shortened.steps.size(), "step") +
                          " dropped";
  for (const auto& [routeList, route, text] :
       {std::tuple{&paintings_.greedyRoute, &greedy.steps, found},
        std::tuple{&paintings_.shortenedRoute, &shortened.steps, cut}}) {
    VectorDrawing frame = base;
    Overlay o(none);
    o.ListInto(&frame);
    for (std::size_t i = 0; i + 1 < route->size(); ++i)
      o.ThickLine(replay.Pixel((*route)[i]), replay.Pixel((*route)[i + 1]), colour::kGold);
    replay.MarkEnds(o, height);
    // Follows the band and the marks, as in Draw, but needs no pixel comparison because the route
    // comes as a list of its own.
    frame.Append(*routeList);
    o.Text(kStripMargin, height + kStripMargin, text);
    const LONG y = height + kStripMargin + kStripLine;
    const LONG x = o.LineEntry(kStripMargin, y, colour::kEditorRoute,
                               "the route as the editor draws it, with its step numbers");
    o.LineEntry(x, y, colour::kGold, "its steps");
    if (!each(frame, true)) return false;
  }
  return true;
}
