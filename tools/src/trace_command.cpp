/*
 * Runs the editor's route search between two waypoints and reports it event by event, as text or
 * JSON, with optional pictures. RunTrace reads the scene, finds the endpoints and records the
 * search as one SearchTrace, which both the report and the pictures are made from. Picture bytes
 * gather in a PendingOutputs and are saved before the report is written, so a "wrote" line is
 * printed only after the save succeeded. AddTraceCommand connects the command line's options to
 * RunTrace.
 */
#include "tools/trace_command.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "lab/trace/search_trace.h"
#include "lab/trace/trace_text.h"
#include "tools/compare_command.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "lab/number_text.h"
#include "command_line.h"
#include "platform/gif_animation.h"
#include "option_kinds.h"
#include "painted_views.h"
#include "pending_outputs.h"
#include "pictures/trace_frames.h"
#include "platform/vector_files.h"

namespace {

// The final frames stay this many times as long as an event's.
constexpr int kFinalHold = 4;

// Turns a record's index within the scene into the number the file gives it; text output shows
// these numbers, not indexes.
std::string Id(const LabScene& scene, std::size_t record) {
  return std::to_string(scene.FileId(record));
}

std::string Ids(const LabScene& scene, std::span<const std::size_t> steps) {
  std::string text;
  // The separator goes before each id but the first, so no steps give an empty string and three
  // give "4 7 9".
  for (std::size_t s : steps) text += (text.empty() ? "" : " ") + Id(scene, s);
  return text;
}

// The shortcut's from and to are indexes into route, so route must be the unshortened one the
// shortcut was found on. They are printed as they are, which makes steps count from 0 while
// PrintText numbers events from 1.
std::string ShortcutText(const LabScene& scene, std::span<const std::size_t> route,
                         const TraceShortcut& s) {
  return "from step " + std::to_string(s.from) + " (" + Id(scene, route[s.from]) +
         ") to step " + std::to_string(s.to) + " (" + Id(scene, route[s.to]) + "), dropping " +
         Ids(scene, DroppedSteps(route, s));
}

JsonOutput FileIds(const LabScene& scene, std::span<const std::size_t> steps) {
  // Starting from an explicit array makes an empty route come out as [] and not null.
  JsonOutput a = JsonOutput::array();
  for (std::size_t s : steps) a.push_back(scene.FileId(s));
  return a;
}

JsonOutput EventJson(const LabScene& scene, const TraceEvent& e) {
  JsonOutput j = {{"kind", TraceKindName(e.kind)}, {"from", scene.FileId(e.from)}};
  // Only look and forward events carry a link and a distance; for other kinds both keys are left
  // out, so readers must not expect them.
  const bool overLink = e.kind == TraceEvent::Kind::look || e.kind == TraceEvent::Kind::forward;
  if (overLink) j["link"] = e.link;
  // The "to" key is present for every kind, with null when the event has no target.
  j["to"] = e.to ? JsonOutput(scene.FileId(*e.to)) : JsonOutput(nullptr);
  if (overLink) j["distance"] = e.distance;
  return j;
}

// frame-0001.png, ...: numbered from 1, with as many digits as the last number has (at least 4),
// and the extension of their format.
std::string FrameName(std::size_t number, std::size_t count, const std::string& extension) {
  // The number must not exceed count: the padding is an unsigned subtraction that would wrap if n
  // were longer than digits. Frame 7 of 120 becomes frame-0007, and of 12000 it becomes
  // frame-00007.
  const std::size_t digits = std::max<std::size_t>(4, std::to_string(count).size());
  std::string n = std::to_string(number);
  return "frame-" + std::string(digits - n.size(), '0') + n + "." + extension;
}

void PrintText(std::ostream& out, const LabScene& scene, const TraceOptions& options,
               const SearchTrace& trace) {
  const EditorRoutes& r = trace.routes;
  out << "trace from " << options.from << " to " << options.to << ": "
      << (r.greedy.found ? "found" : "no route") << ", " << Counted(trace.events.size(), "event")
      << '\n';
  // The last event's number sets the column width, so with 12 events number 3 is padded to " 3"
  // and the event texts line up.
  const std::size_t width = std::to_string(trace.events.size()).size();
  for (std::size_t k = 0; k < trace.events.size(); ++k) {
    const std::string n = std::to_string(k + 1);
    out << "  " << std::string(width - n.size(), ' ') << n << ' '
        << TraceEventText(scene, trace.events[k]) << '\n';
  }
  // Without a route the steps and shortcuts are left out, but the search totals below are still
  // printed.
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

// Unlike the text, the object has the same keys whether or not a route was found; "found" tells
// the cases apart.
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
  // Dropped steps are looked up in the greedy route, which the shortcuts' indexes refer to, not in
  // the shortened one.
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

// The editor's paintings the frames are drawn over: the scene alone in start/goal mode, with
// the route as the search found it, and with the shortened route; none when the editor does not
// run.
std::optional<TracePaintings> PaintTrace(const SceneRecords& records, const SearchTrace& trace,
                                         LONG width, LONG height, bool listed, std::string& error) {
  // The order matters: the return below picks its pixels, drawing and routes by position in this
  // array. The second field is false only for the view that shows the route unshortened.
  const EditorView views[] = {
      {EditMode::Endpoints, true, std::nullopt, std::nullopt, listed},
      {EditMode::Endpoints, false, trace.start, trace.goal, listed},
      {EditMode::Endpoints, true, trace.start, trace.goal, listed},
  };
  std::vector<PaintedView> painted = PaintViews(records, width, height, views, error);
  if (painted.empty()) return std::nullopt;
  // Each member is moved out of its view once, so painted must not be read after this.
  return TracePaintings{std::move(painted[0].pixels), std::move(painted[1].pixels),
                        std::move(painted[2].pixels), std::move(painted[0].drawing),
                        std::move(painted[1].route), std::move(painted[2].route)};
}

// The frames as the GIF's and the numbered PNG files' bytes, made whole before any is saved.
bool AddFrames(const TraceOptions& options, TraceFrames& frames, PendingOutputs& outputs,
               std::string& error) {
  // Stays null when no GIF was asked for, and the steps below test it to know whether to feed and
  // finish one.
  std::unique_ptr<GifAnimation> gif;
  if (!options.gif.empty()) {
    // The frames are taller than the painted client area by the caption's rows, so the GIF must be
    // given the same extra height.
    gif = GifAnimation::Create(options.width, options.height + kTraceCaptionRows, frames.Palette(),
                               error);
    if (!gif) {
      error = options.gif + ": " + error;
      return false;
    }
  }
  const std::size_t count = frames.Count();
  std::size_t number = 0;
  // PNG files come from the same pass that feeds the GIF; SVG and PDF files need a second pass
  // over the drawing lists.
  const bool vectorFrames = !options.frames.empty() && options.frameFormat != "png";
  // For png this falls to svg, which does no harm because format is read only when vectorFrames is
  // true.
  const VectorFormat format = options.frameFormat == "pdf" ? VectorFormat::pdf : VectorFormat::svg;
  const bool drawn = frames.Draw([&](const Surface& frame, bool final) {
    ++number;
    // GIF delays are in hundredths of a second, so 250 ms gives 25 for an event's frame and 25 * 4
    // = 100 for a final one.
    const int delay = options.delay / 10 * (final ? kFinalHold : 1);
    if (gif && !gif->Add(frame, delay, error)) {
      error = options.gif + ": " + error;
      return false;
    }
    if (!options.frames.empty()) {
      const std::string path =
          (std::filesystem::path(options.frames) / FrameName(number, count, "png")).string();
      if (!vectorFrames && !outputs.AddPng(path, frame, error)) return false;
    }
    return true;
  });
  // Numbering starts over because the first pass has already counted up to the last frame. The
  // final flag is ignored here, since separate files have no display time.
  if (drawn && vectorFrames) {
    // The frames as SVG or PDF files, from the same drawing listed.
    number = 0;
    if (!frames.List([&](const VectorDrawing& frame, bool) {
          ++number;
          std::vector<std::uint8_t> file;
          if (!VectorFileBytes(frame, format, file, error)) return false;
          outputs.AddBytes((std::filesystem::path(options.frames) /
                            FrameName(number, count, options.frameFormat))
                               .string(),
                           std::move(file));
          return true;
        }))
      return false;
  }
  // The GIF's bytes exist only after Finish, so it is queued last, once all its frames are in.
  std::vector<std::uint8_t> bytes;
  if (!drawn || (gif && !gif->Finish(bytes, error))) return false;
  if (gif) outputs.AddBytes(options.gif, std::move(bytes));
  return true;
}

}  // namespace

// Each failure writes its message to the error stream and returns before anything reaches the
// normal output. The endpoints and the frames folder are checked first, so a bad argument ends the
// run before any searching or painting.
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
  // Painting needs the editor, so a plain text or JSON trace skips it, and frameCount stays 0.
  if (!options.gif.empty() || !options.frames.empty()) {
    // Vector drawings are requested from the editor only when SVG or PDF frames will be written.
    const std::optional<TracePaintings> paintings =
        PaintTrace(records, trace, options.width, options.height,
                   !options.frames.empty() && options.frameFormat != "png", error);
    if (!paintings) {
      ReportError(streams.err, error);
      return kExitFailure;
    }
    TraceFrames frames(scene, trace, *paintings);
    frameCount = frames.Count();
    if (!AddFrames(options, frames, outputs, error)) {
      ReportError(streams.err, error);
      return kExitFailure;
    }
  }
  // Called even when nothing was queued; the report must stay after it because it names the files
  // as written.
  if (!outputs.Save(error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }

  if (options.json) {
    JsonOutput result = TraceJson(scene, options, trace);
    // The gif and frames keys appear only when those outputs were asked for. Both give the same
    // count, as both come from one TraceFrames.
    if (!options.gif.empty()) result["gif"] = {{"file", options.gif}, {"frames", frameCount}};
    if (!options.frames.empty())
      result["frames"] = {{"folder", options.frames}, {"files", frameCount}};
    WriteJson(streams.out, result);
  } else {
    PrintText(streams.out, scene, options, trace);
    // Each event has one frame and the rest are final, so 14 frames for 12 events leave 2. Without
    // pictures frameCount is 0, and the condition keeps the unsigned subtraction from wrapping.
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
  // Parsing fills these fields after this function has returned, so the options live in a shared
  // pointer. The command's callback holds a copy, which keeps them alive until RunTrace reads
  // them.
  auto options = std::make_shared<TraceOptions>();
  CLI::App& trace = commands.AddCommand(
      "trace", "The editor's search between two waypoints, event by event, as text, JSON or GIF",
      [options, streams = commands.Streams()] { return RunTrace(*options, streams); });
  AddSceneFileOptions(trace, options->files);
  AddQueryEndpointOptions(trace, options->from, options->to);
  AddJsonFlag(trace, options->json);
  AddFileOption(trace, "--gif", options->gif, "An animated GIF of the search")
      ->type_name("FILE.gif");
  // Kept so that --frame-format can require it: a format without a folder is refused during
  // parsing.
  CLI::Option* frames = AddFolderOption(trace, "--frames", options->frames,
                                        "An existing folder for the frames as numbered files");
  trace
      .add_option("--frame-format", options->frameFormat,
                  "The frames' files: png (the default), svg or pdf")
      ->check(CLI::IsMember({"png", "svg", "pdf"}))
      ->type_name("png|svg|pdf")
      ->needs(frames);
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
