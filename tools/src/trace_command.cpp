#include "tools/trace_command.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "lab/trace/search_trace.h"
#include "tools/compare_command.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "tools/number_text.h"
#include "command_line.h"
#include "platform/gif_animation.h"
#include "option_kinds.h"
#include "pending_outputs.h"
#include "scene_picture.h"

namespace {

namespace colour = overlay_colour;

// Below the client area: the caption, then the legend.
constexpr LONG kCaptionRows = 2 * kStripLine + 2 * kStripMargin;
// The final frames stay this many times as long as an event's.
constexpr int kFinalHold = 4;

std::string Id(const LabScene& scene, std::size_t record) {
  return std::to_string(scene.FileId(record));
}

std::string Ids(const LabScene& scene, std::span<const std::size_t> steps) {
  std::string text;
  for (std::size_t s : steps) text += (text.empty() ? "" : " ") + Id(scene, s);
  return text;
}

// One event in words, as the text output's lines and the frames' captions give it.
std::string EventText(const LabScene& scene, const TraceEvent& e) {
  switch (e.kind) {
    case TraceEvent::Kind::look:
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

std::string ShortcutText(const LabScene& scene, std::span<const std::size_t> route,
                         const TraceShortcut& s) {
  return "from step " + std::to_string(s.from) + " (" + Id(scene, route[s.from]) +
         ") to step " + std::to_string(s.to) + " (" + Id(scene, route[s.to]) + "), dropping " +
         Ids(scene, DroppedSteps(route, s));
}

JsonOutput FileIds(const LabScene& scene, std::span<const std::size_t> steps) {
  JsonOutput a = JsonOutput::array();
  for (std::size_t s : steps) a.push_back(scene.FileId(s));
  return a;
}

JsonOutput EventJson(const LabScene& scene, const TraceEvent& e) {
  JsonOutput j = {{"kind", TraceKindName(e.kind)}, {"from", scene.FileId(e.from)}};
  const bool overLink = e.kind == TraceEvent::Kind::look || e.kind == TraceEvent::Kind::forward;
  if (overLink) j["link"] = e.link;
  j["to"] = e.to ? JsonOutput(scene.FileId(*e.to)) : JsonOutput(nullptr);
  if (overLink) j["distance"] = e.distance;
  return j;
}

// The frames of the animation: one per event, then (when a route is found) the route as the
// editor draws it and the shortened route. Each event's frame is the scene as the editor paints
// it in start/goal mode, with every link looked at so far, every step forward and back so far,
// the start, the goal and the current waypoint drawn over it, and the caption below.
class TraceFrames {
 public:
  TraceFrames(const LabScene& scene, const SearchTrace& trace, LONG width, LONG height)
      : scene_(scene), trace_(trace), width_(width), height_(height) {}

  // Paints the scene's views; false when the editor does not run.
  bool Prepare(const SceneRecords& records, std::string& error) {
    const EditorView views[] = {
        {EditMode::Endpoints, true, std::nullopt, std::nullopt},
        {EditMode::Endpoints, false, trace_.start, trace_.goal},
        {EditMode::Endpoints, true, trace_.start, trace_.goal},
    };
    std::vector<PaintedView> painted = PaintViews(records, width_, height_, views, error);
    if (painted.empty()) return false;
    plain_ = painted[0].pixels;
    base_ = WithStrip(plain_, kCaptionRows);
    greedy_ = painted[1].pixels;
    shortened_ = painted[2].pixels;
    return true;
  }

  std::size_t Count() const {
    return trace_.events.size() + (trace_.routes.greedy.found ? 2 : 0);
  }

  // Every colour a frame can hold: the editor's paintings' and the overlay's, white first.
  std::vector<std::uint32_t> Palette() const {
    std::vector<std::uint32_t> palette = {colour::kWhite};
    std::set<std::uint32_t> seen = {colour::kWhite};
    const auto add = [&](std::uint32_t c) {
      if (seen.insert(c).second) palette.push_back(c);
    };
    for (const Surface* s : {&base_, &greedy_, &shortened_})
      for (std::uint32_t p : s->pixels) add(p);
    for (std::uint32_t c : {colour::kBlack, colour::kOrange, colour::kRed, colour::kPurple,
                            colour::kGold, colour::kEditorRoute})
      add(c);
    return palette;
  }

  // Calls each with every frame in turn and whether it is a final one; stops when it fails.
  bool Draw(const std::function<bool(const Surface&, bool)>& each) {
    const RECT client{0, 0, width_, height_};
    Surface looked = base_;
    Overlay lookOverlay(looked);
    lookOverlay.ClipTo(&client);
    struct Step {
      PixelPoint from, to;
      std::uint32_t colour;
    };
    std::vector<Step> steps;
    std::vector<std::size_t> route = {trace_.start};
    const std::size_t total = trace_.events.size();
    for (std::size_t k = 0; k < total; ++k) {
      const TraceEvent& e = trace_.events[k];
      const PixelPoint from = Pixel(e.from);
      switch (e.kind) {
        case TraceEvent::Kind::look:
          lookOverlay.Line(from, Pixel(*e.to), colour::kOrange);
          break;
        case TraceEvent::Kind::forward:
          steps.push_back({from, Pixel(*e.to), colour::kRed});
          route.push_back(*e.to);
          break;
        case TraceEvent::Kind::back:
          if (e.to) steps.push_back({from, Pixel(*e.to), colour::kPurple});
          if (!route.empty()) route.pop_back();
          break;
        case TraceEvent::Kind::goal:
        case TraceEvent::Kind::giveUp:
          break;
      }
      frame_ = looked;
      Overlay o(frame_);
      o.ClipTo(&client);
      // The link looked at now stands out; steps are drawn over every link looked at.
      if (e.kind == TraceEvent::Kind::look) o.ThickLine(from, Pixel(*e.to), colour::kOrange);
      for (const Step& s : steps) o.ThickLine(s.from, s.to, s.colour);
      MarkEnds(o);
      if (!route.empty()) {
        o.Square(Pixel(route.back()), 5, colour::kBlack);
        o.Square(Pixel(route.back()), 4, colour::kGold);
      }
      o.ClipTo(nullptr);
      Caption(o, "event " + std::to_string(k + 1) + " of " + std::to_string(total) + ": " +
                     EventText(scene_, e));
      LONG x = kStripMargin;
      const LONG y = height_ + kStripMargin + kStripLine;
      x = o.LineEntry(x, y, colour::kOrange, "looked at");
      x = o.LineEntry(x, y, colour::kRed, "taken");
      x = o.LineEntry(x, y, colour::kPurple, "backed up");
      o.SwatchEntry(x, y, colour::kGold, "current waypoint");
      if (!each(frame_, false)) return false;
    }
    if (!trace_.routes.greedy.found) return true;
    const EditorRoute& greedy = trace_.routes.greedy;
    const EditorRoute& shortened = trace_.routes.shortened;
    const std::string found = "the route found: " + Counted(greedy.steps.size(), "step") +
                              ", length " + NumberText(greedy.length);
    std::string cut = "shortened: " + Counted(shortened.steps.size(), "step") + ", length " +
                      NumberText(shortened.length) + ", " +
                      Counted(greedy.steps.size() - shortened.steps.size(), "step") + " dropped";
    // The editor's drawing of each route on top of a gold band that shows where it runs.
    for (const auto& [picture, route, text] :
         {std::tuple{&greedy_, &greedy.steps, found},
          std::tuple{&shortened_, &shortened.steps, cut}}) {
      frame_ = base_;
      Overlay o(frame_);
      o.ClipTo(&client);
      for (std::size_t i = 0; i + 1 < route->size(); ++i)
        o.ThickLine(Pixel((*route)[i]), Pixel((*route)[i + 1]), colour::kGold);
      MarkEnds(o);
      PutRouteOnTop(frame_, *picture, plain_);
      o.ClipTo(nullptr);
      Caption(o, text);
      const LONG x = o.LineEntry(kStripMargin, height_ + kStripMargin + kStripLine,
                                 colour::kEditorRoute,
                                 "the route as the editor draws it, with its step numbers");
      o.LineEntry(x, height_ + kStripMargin + kStripLine, colour::kGold, "its steps");
      if (!each(frame_, true)) return false;
    }
    return true;
  }

 private:
  PixelPoint Pixel(std::size_t record) const { return PixelOf(scene_.At(record)->position); }

  // The start and the goal, named.
  void MarkEnds(Overlay& o) const {
    o.Name(Pixel(trace_.start), "start", height_);
    o.Name(Pixel(trace_.goal), "goal", height_);
  }

  void Caption(Overlay& o, const std::string& text) const {
    o.Text(kStripMargin, height_ + kStripMargin, text);
  }

  const LabScene& scene_;
  const SearchTrace& trace_;
  LONG width_, height_;
  // The editor's paintings of the client area: the scene alone, with the route found, with the
  // shortened route; the scene with the caption strip below.
  Surface plain_, greedy_, shortened_, base_, frame_;
};

// frame-0001.png, ...: numbered from 1, with as many digits as the last number has (at least 4).
std::string FrameName(std::size_t number, std::size_t count) {
  const std::size_t digits = std::max<std::size_t>(4, std::to_string(count).size());
  std::string n = std::to_string(number);
  return "frame-" + std::string(digits - n.size(), '0') + n + ".png";
}

void PrintText(std::ostream& out, const LabScene& scene, const TraceOptions& options,
               const SearchTrace& trace) {
  const EditorRoutes& r = trace.routes;
  out << "trace from " << options.from << " to " << options.to << ": "
      << (r.greedy.found ? "found" : "no route") << ", " << Counted(trace.events.size(), "event")
      << '\n';
  const std::size_t width = std::to_string(trace.events.size()).size();
  for (std::size_t k = 0; k < trace.events.size(); ++k) {
    const std::string n = std::to_string(k + 1);
    out << "  " << std::string(width - n.size(), ' ') << n << ' '
        << EventText(scene, trace.events[k]) << '\n';
  }
  if (r.greedy.found) {
    out << "route: " << Ids(scene, r.greedy.steps) << '\n';
    for (const TraceShortcut& s : trace.shortcuts)
      out << "shortening: " << ShortcutText(scene, r.greedy.steps, s) << '\n';
    out << "shortened: " << Ids(scene, r.shortened.steps) << '\n';
  }
  out << "search: " << Counted(trace.Count(TraceEvent::Kind::forward), "forward step") << ", "
      << Counted(trace.Count(TraceEvent::Kind::back), "back-up") << ", " << r.visited
      << (r.visited == 1 ? " visited entry, " : " visited entries, ") << r.taken << " taken\n";
}

JsonOutput TraceJson(const LabScene& scene, const TraceOptions& options,
                     const SearchTrace& trace) {
  const EditorRoutes& r = trace.routes;
  JsonOutput result = JsonOutput::object();
  result["from"] = options.from;
  result["to"] = options.to;
  result["found"] = r.greedy.found;
  JsonOutput events = JsonOutput::array();
  for (const TraceEvent& e : trace.events) events.push_back(EventJson(scene, e));
  result["events"] = events;
  result["route"] = FileIds(scene, r.greedy.steps);
  JsonOutput shortening = JsonOutput::array();
  for (const TraceShortcut& s : trace.shortcuts)
    shortening.push_back({{"from_step", s.from},
                          {"to_step", s.to},
                          {"dropped", FileIds(scene, DroppedSteps(r.greedy.steps, s))}});
  result["shortening"] = shortening;
  result["shortened"] = FileIds(scene, r.shortened.steps);
  result["forward"] = trace.Count(TraceEvent::Kind::forward);
  result["backups"] = trace.Count(TraceEvent::Kind::back);
  result["visited"] = r.visited;
  result["taken"] = r.taken;
  return result;
}

}  // namespace

int RunTrace(const TraceOptions& options, ToolStreams streams) {
  SceneRecords records;
  if (!ReadSceneRecords(options.files, records, streams.err)) return kExitFailure;
  std::size_t from = 0, to = 0;
  if (!FindEndpoints(options.files, records.waypoints, options.from, options.to, from, to,
                     streams.err))
    return kExitFailure;
  if (!options.frames.empty() && !CheckFolder(options.frames, streams.err)) return kExitFailure;

  const LabScene scene(records.waypoints, records.obstacles);
  const SearchTrace trace = TraceSearch(scene, from, to);

  // The pictures are made whole before any file is saved, and then all are saved or none.
  PendingOutputs outputs;
  std::string error;
  std::size_t frameCount = 0;
  if (!options.gif.empty() || !options.frames.empty()) {
    TraceFrames frames(scene, trace, options.width, options.height);
    if (!frames.Prepare(records, error)) {
      ReportError(streams.err, error);
      return kExitFailure;
    }
    frameCount = frames.Count();
    std::unique_ptr<GifAnimation> gif;
    if (!options.gif.empty()) {
      gif = GifAnimation::Create(options.width, options.height + kCaptionRows, frames.Palette(),
                                 error);
      if (!gif) {
        ReportError(streams.err, options.gif + ": " + error);
        return kExitFailure;
      }
    }
    std::size_t number = 0;
    const bool drawn = frames.Draw([&](const Surface& frame, bool final) {
      ++number;
      const int delay = options.delay / 10 * (final ? kFinalHold : 1);
      if (gif && !gif->Add(frame, delay, error)) {
        error = options.gif + ": " + error;
        return false;
      }
      if (!options.frames.empty()) {
        const std::string path =
            (std::filesystem::path(options.frames) / FrameName(number, frameCount)).string();
        if (!outputs.AddPng(path, frame, error)) return false;
      }
      return true;
    });
    std::vector<std::uint8_t> bytes;
    if (!drawn || (gif && !gif->Finish(bytes, error))) {
      ReportError(streams.err, error);
      return kExitFailure;
    }
    if (gif) outputs.AddBytes(options.gif, std::move(bytes));
  }
  if (!outputs.Save(error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }

  if (options.json) {
    JsonOutput result = TraceJson(scene, options, trace);
    if (!options.gif.empty()) result["gif"] = {{"file", options.gif}, {"frames", frameCount}};
    if (!options.frames.empty())
      result["frames"] = {{"folder", options.frames}, {"files", frameCount}};
    WriteJson(streams.out, result);
  } else {
    PrintText(streams.out, scene, options, trace);
    const std::size_t finals = frameCount - (frameCount ? trace.events.size() : 0);
    const std::string counts = Counted(frameCount, "frame") + ": " +
                               Counted(trace.events.size(), "event") + " and " +
                               std::to_string(finals) + " final";
    if (!options.gif.empty()) streams.out << "wrote " << options.gif << " (" << counts << ")\n";
    if (!options.frames.empty())
      streams.out << "wrote " << Counted(frameCount, "frame") << " into " << options.frames
                  << '\n';
  }
  return FinishOutput(streams);
}

void AddTraceCommand(CommandLine& commands) {
  auto options = std::make_shared<TraceOptions>();
  CLI::App& trace = commands.AddCommand(
      "trace", "The editor's search between two waypoints, event by event, as text, JSON or GIF",
      [options, streams = commands.Streams()] { return RunTrace(*options, streams); });
  AddSceneFileOptions(trace, options->files);
  AddQueryEndpointOptions(trace, options->from, options->to);
  AddJsonFlag(trace, options->json);
  AddFileOption(trace, "--gif", options->gif, "An animated GIF of the search")
      ->type_name("FILE.gif");
  AddFolderOption(trace, "--frames", options->frames,
                  "An existing folder for the frames as numbered PNG files");
  AddClientSizeOption(trace, "--size", options->width, options->height,
                      "The client area the scene is painted in, WxH (default 800x600)");
  AddWholeNumberOption(trace, "--delay", options->delay, 10, 60000,
                       "Milliseconds each event's frame is shown, a multiple of 10 (default 250)")
      ->type_name("MS")
      ->check(CLI::Validator(
          [options](std::string& text) -> std::string {
            if (options->delay % 10 == 0) return {};
            return "\"" + text + "\" is no multiple of 10: a GIF counts hundredths of a second";
          },
          ""));
}
