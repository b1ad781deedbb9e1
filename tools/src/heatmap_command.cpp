#include "tools/heatmap_command.h"

#include <algorithm>
#include <map>

#include "lab/heatmap/detour_map.h"
#include "lab/heatmap/heat_map_csv.h"
#include "lab/heatmap/link_usage.h"
#include "lab/study/study_database.h"
#include "lab/heatmap/unseen_map.h"
#include "tools/json_output.h"
#include "tools/number_text.h"
#include "command_line.h"
#include "file_checksum.h"
#include "option_kinds.h"
#include "pending_outputs.h"
#include "scene_picture.h"
#include "viridis.h"

namespace {

namespace colour = overlay_colour;

// Below the client area: a title, the colour bar or the swatches, and the bar's numbers.
constexpr LONG kLegendRows = 3 * kStripLine + 2 * kStripMargin;
constexpr LONG kBarWidth = kViridisEntries;
// The colour of a cell without a figure.
constexpr std::uint32_t kMissing = colour::kGrey;

// The colour of t in [0, 1], viridis run from its bright end: yellow for the smallest figures,
// dark blue for the largest, so that the scene's black lines show on the common case.
std::uint32_t Shade(double t) { return ViridisEntry(kViridisEntries - 1 - ViridisIndex(t)); }

const char* KindName(HeatmapKind kind) {
  switch (kind) {
    case HeatmapKind::detour:
      return "detour";
    case HeatmapKind::unseen:
      return "unseen";
    case HeatmapKind::usage:
      return "usage";
  }
  return "";
}

// The picture being made: the scene as the editor paints it, the legend strip below.
struct Heatmap {
  Surface picture;
  LONG width = 0;
  LONG height = 0;
  std::string summary;
  JsonOutput figures = JsonOutput::object();  // the summary's figures, for --json

  LONG Row(int line) const { return height + kStripMargin + line * kStripLine; }

  // Each cell's colour where the editor's painting shows its white ground: the scene stays
  // drawn over the cells.
  template <typename ColourOf>
  void PaintCells(const HeatGrid& grid, ColourOf&& colourOf) {
    for (std::size_t i = 0; i < grid.Count(); ++i) {
      const HeatCell c = grid.Cell(i);
      const std::uint32_t fill = colourOf(i);
      for (LONG y = c.top; y < c.bottom; ++y) {
        std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * width;
        for (LONG x = c.left; x < c.right; ++x)
          if (row[x] == colour::kWhite) row[x] = fill;
      }
    }
  }

  // The colour bar from lo to hi (a pixel column per entry), its end values below it.
  void Bar(Overlay& o, double lo, double hi) {
    const LONG top = Row(1) + 4;
    for (LONG i = 0; i < kBarWidth; ++i)
      o.Fill(kStripMargin + i, top, kStripMargin + i + 1, top + kStripLine - 8,
             ViridisEntry(kViridisEntries - 1 - i));
    const std::string low = NumberText(lo), high = NumberText(hi);
    o.Text(kStripMargin, Row(2), low);
    o.Text(kStripMargin + kBarWidth - Overlay::TextWidth(high), Row(2), high);
  }
};

std::string Queries(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " query" : " queries");
}

// The position of v in [lo, hi] as the colour map reads it; 0 when the range is one value.
double Position(double v, double lo, double hi) { return hi > lo ? (v - lo) / (hi - lo) : 0.0; }

std::optional<std::size_t> FindGoal(const HeatmapOptions& options,
                                    const std::vector<WaypointRecord>& records,
                                    std::ostream& err) {
  const auto found = RecordOfFileId(records, *options.to);
  if (!found) {
    const std::string graph = options.files.graphPath.empty() ? "the scene" : options.files.graphPath;
    ReportError(err, graph + " has no waypoint with file id " + std::to_string(*options.to));
  }
  return found;
}

void Detour(Heatmap& map, const LabScene& scene, const HeatGrid& grid, std::size_t goal,
            std::string& csv) {
  const std::vector<DetourCell> cells = DetourMap(scene, grid, goal);
  std::optional<double> lo, hi;
  std::size_t missing = 0;
  for (const DetourCell& c : cells) {
    if (!c.detour.value) {
      ++missing;
      continue;
    }
    lo = std::min(lo.value_or(*c.detour.value), *c.detour.value);
    hi = std::max(hi.value_or(*c.detour.value), *c.detour.value);
  }
  map.PaintCells(grid, [&](std::size_t i) {
    const Ratio& d = cells[i].detour;
    return d.value ? Shade(Position(*d.value, *lo, *hi)) : kMissing;
  });
  Overlay o(map.picture);
  const RECT client{0, 0, map.width, map.height};
  o.ClipTo(&client);
  o.Name(PixelOf(scene.At(goal)->position), "goal", map.height);
  o.ClipTo(nullptr);
  o.Text(kStripMargin, map.Row(0),
         "detour to " + std::to_string(scene.FileId(goal)) +
             ": the shortened route from the waypoint a click picks, over the geometric optimum");
  LONG x = kStripMargin + kBarWidth + 16;
  if (lo) map.Bar(o, *lo, *hi);
  else x = kStripMargin;
  o.SwatchEntry(x, map.Row(1), kMissing, "no figure: " + Counted(missing, "cell"));
  map.summary = std::to_string(cells.size()) + " cells";
  if (lo) map.summary += ", detour from " + NumberText(*lo) + " to " + NumberText(*hi);
  map.summary += ", " + std::to_string(missing) + " without a figure";
  map.figures = {{"to", scene.FileId(goal)},
                 {"cells", cells.size()},
                 {"detour", lo ? JsonOutput{{"min", *lo}, {"max", *hi}} : JsonOutput(nullptr)},
                 {"without_figure", missing}};
  csv = DetourCsv(scene, grid, cells);
}

void Unseen(Heatmap& map, const LabScene& scene, const HeatGrid& grid, std::string& csv) {
  const UnseenMap unseen = MapUnseen(scene, grid);
  const std::uint32_t seenColour = Shade(0.0), unseenColour = Shade(1.0);
  map.PaintCells(grid, [&](std::size_t i) { return unseen.seen[i] ? seenColour : unseenColour; });
  const std::string cells = std::to_string(unseen.unseenCells) + " of " +
                            std::to_string(grid.Count()) + " cells";
  const std::string area = std::to_string(unseen.unseenPixels) + " of " +
                           std::to_string(unseen.pixels) + " pixels (" +
                           NumberText(static_cast<double>(unseen.unseenPixels) /
                                      static_cast<double>(unseen.pixels)) +
                           " of the area)";
  Overlay o(map.picture);
  o.Text(kStripMargin, map.Row(0),
         "unseen: cells from whose click no waypoint can be seen, by the editor's sight rule");
  const LONG x = o.SwatchEntry(kStripMargin, map.Row(1), seenColour, "a waypoint in sight");
  o.SwatchEntry(x, map.Row(1), unseenColour, "none in sight: " + cells);
  o.Text(kStripMargin, map.Row(2), "unseen area: " + area);
  map.summary = cells + " unseen, " + area;
  map.figures = {{"cells", grid.Count()},
                 {"unseen_cells", unseen.unseenCells},
                 {"pixels", unseen.pixels},
                 {"unseen_pixels", unseen.unseenPixels}};
  csv = UnseenCsv(grid, unseen);
}

// The study must be one of this scene: the same files, by their checksums. Its queries are run
// again with the lab (the database keeps no routes), and each must take as many links as the
// study says it did.
bool Usage(Heatmap& map, const HeatmapOptions& options, const LabScene& scene, std::string& csv,
           std::ostream& err) {
  std::string error;
  const std::optional<StudyInfo> info = ReadStudyInfo(options.database, error);
  if (!info) {
    ReportError(err, error);
    return false;
  }
  for (const auto& [path, sha, a, file] :
       {std::tuple{options.files.graphPath, info->graphSha256, "a ", "graph file"},
        std::tuple{options.files.obstaclePath, info->obstacleSha256, "an ", "obstacle file"}}) {
    std::string mine;
    if (!path.empty()) {
      const auto digest = FileSha256(path);
      if (!digest) {
        ReportError(err, "could not read " + path);
        return false;
      }
      mine = *digest;
    }
    if (mine != sha) {
      const std::string one = std::string(a) + file;
      ReportError(err, options.database +
                           (sha.empty()    ? " was made without " + one + ", and " + path +
                                                 " is given"
                            : mine.empty() ? " was made with " + one + ", and none is given"
                                           : " was made from another " + std::string(file) +
                                                 " than " + path + " (their SHA-256 differ)"));
      return false;
    }
  }
  std::map<std::int32_t, std::size_t> records;  // the last record of each file id
  for (std::size_t i = 0; i < scene.Size(); ++i) records[scene.FileId(i)] = i;
  LinkUsage usage(scene);
  std::string mismatch;
  const bool read = ReadStudyQueries(
      options.database,
      [&](const StudyQuery& q) {
        const auto start = records.find(q.start), goal = records.find(q.goal);
        if (start == records.end() || goal == records.end()) {
          mismatch = "query " + std::to_string(q.query) + " names a waypoint the scene lacks";
          return false;
        }
        const EditorRoutes routes = usage.Add(start->second, goal->second);
        if (routes.taken != q.taken) {
          mismatch = "query " + std::to_string(q.query) + " took " + std::to_string(q.taken) +
                     " links in the study and " + std::to_string(routes.taken) + " here";
          return false;
        }
        return true;
      },
      error);
  if (!read || !mismatch.empty()) {
    ReportError(err, read ? options.database + " does not match the scene: " + mismatch : error);
    return false;
  }

  // Links drawn over the scene from the least taken up, each in the colour of its count.
  struct Drawn {
    std::uint64_t taken;
    std::size_t waypoint, link;
  };
  std::vector<Drawn> drawn;
  std::size_t links = 0;
  for (std::size_t w = 0; w < scene.Size(); ++w)
    for (std::size_t l = 0; l < scene.At(w)->links.items.size(); ++l, ++links)
      if (usage.Taken(w, l) > 0) drawn.push_back({usage.Taken(w, l), w, l});
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const Drawn& a, const Drawn& b) { return a.taken < b.taken; });
  const std::uint64_t most = usage.Most();
  Overlay o(map.picture);
  const RECT client{0, 0, map.width, map.height};
  o.ClipTo(&client);
  for (const Drawn& d : drawn) {
    const Waypoint& from = *scene.At(d.waypoint);
    o.ThickLine(PixelOf(from.position), PixelOf(from.links.items[d.link]->target->position),
                Shade(Position(static_cast<double>(d.taken), 1.0, static_cast<double>(most))));
  }
  o.ClipTo(nullptr);
  o.Text(kStripMargin, map.Row(0),
         "usage: forward steps of the editor's search over each link, in the " +
             Queries(usage.Queries()) + " of " + options.database);
  if (most > 0) map.Bar(o, 1.0, static_cast<double>(most));
  o.Text(most > 0 ? kStripMargin + kBarWidth + 16 : kStripMargin, map.Row(1),
         "links never taken stay black");
  map.summary = Queries(usage.Queries()) + ", " + std::to_string(drawn.size()) +
                " of " + Counted(links, "link") + " taken, at most " + std::to_string(most) +
                " times";
  map.figures = {{"database", options.database},
                 {"queries", usage.Queries()},
                 {"links", links},
                 {"links_taken", drawn.size()},
                 {"most_taken", most}};
  csv = UsageCsv(scene, usage);
  return true;
}

}  // namespace

int RunHeatmap(const HeatmapOptions& options, ToolStreams streams) {
  const HeatmapKind kind = *options.kind;
  const auto usageError = [&](const std::string& message) {
    ReportError(streams.err, message);
    return kExitUsage;
  };
  if (kind == HeatmapKind::detour && !options.to) return usageError("--kind detour needs --to");
  if (kind != HeatmapKind::detour && options.to)
    return usageError("--to is for --kind detour only");
  if (kind == HeatmapKind::usage && options.database.empty())
    return usageError("--kind usage needs --db");
  if (kind != HeatmapKind::usage && !options.database.empty())
    return usageError("--db is for --kind usage only");

  SceneRecords records;
  if (!ReadSceneRecords(options.files, records, streams.err)) return kExitFailure;
  std::optional<std::size_t> goal;
  if (kind == HeatmapKind::detour) {
    goal = FindGoal(options, records.waypoints, streams.err);
    if (!goal) return kExitFailure;
  }
  const LabScene scene(records.waypoints, records.obstacles);

  std::string error;
  const EditorView view{};
  const std::vector<PaintedView> painted =
      PaintViews(records, options.width, options.height, {&view, 1}, error);
  if (painted.empty()) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  Heatmap map;
  map.picture = WithStrip(painted[0].pixels, kLegendRows);
  map.width = options.width;
  map.height = options.height;
  const HeatGrid grid(options.width, options.height, options.cell);
  std::string csv;
  switch (kind) {
    case HeatmapKind::detour:
      Detour(map, scene, grid, *goal, csv);
      break;
    case HeatmapKind::unseen:
      Unseen(map, scene, grid, csv);
      break;
    case HeatmapKind::usage:
      if (!Usage(map, options, scene, csv, streams.err)) return kExitFailure;
      break;
  }

  PendingOutputs outputs;
  if (!options.csv.empty()) outputs.AddText(options.csv, csv);
  if (!outputs.AddPng(options.image, map.picture, error) || !outputs.Save(error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  if (options.json) {
    JsonOutput result = {{"kind", KindName(kind)},
                         {"image", options.image},
                         {"width", map.picture.width},
                         {"height", map.picture.height},
                         {"csv", options.csv.empty() ? JsonOutput(nullptr) : JsonOutput(options.csv)}};
    result.update(map.figures);
    WriteJson(streams.out, result);
  } else {
    streams.out << "wrote " << options.image << ", " << map.picture.width << " x "
                << map.picture.height << ": " << map.summary << '\n';
    if (!options.csv.empty()) streams.out << "wrote " << options.csv << '\n';
  }
  return FinishOutput(streams);
}

void AddHeatmapCommand(CommandLine& commands) {
  auto options = std::make_shared<HeatmapOptions>();
  CLI::App& heatmap = commands.AddCommand(
      "heatmap", "A map of the client area, cell by cell: detour, unseen or link usage",
      [options, streams = commands.Streams()] { return RunHeatmap(*options, streams); });
  AddSceneFileOptions(heatmap, options->files);
  AddReadOption(
      heatmap, "--kind",
      [options](const std::string& text) -> std::string {
        for (HeatmapKind k : {HeatmapKind::detour, HeatmapKind::unseen, HeatmapKind::usage}) {
          if (text == KindName(k)) {
            options->kind = k;
            return {};
          }
        }
        return "\"" + text + "\" is not detour, unseen or usage";
      },
      "detour (with --to), unseen, or usage (with --db)", "detour|unseen|usage")
      ->required();
  AddFileIdOption(heatmap, "--to", options->to, "detour: the goal's file id");
  AddFileOption(heatmap, "--db", options->database, "usage: the study's database")
      ->type_name("FILE.sqlite");
  AddWholeNumberOption(heatmap, "--cell", options->cell, 1, kMaxClientSide,
                       "The cells' side in pixels (default 10)");
  AddClientSizeOption(heatmap, "--size", options->width, options->height,
                      "The client area, WxH (default 800x600)");
  AddFileOption(heatmap, "-o,--output", options->image, "The PNG file")
      ->type_name("FILE.png")
      ->required();
  AddFileOption(heatmap, "--csv", options->csv, "The numbers behind the picture, as CSV")
      ->type_name("FILE.csv");
  AddJsonFlag(heatmap, options->json);
}
