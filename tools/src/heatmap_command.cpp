/*
 * Draws a detour, unseen or link usage map over the editor's painting of a scene, and writes the
 * picture, an optional CSV file and a summary. RunHeatmap first rejects options that do not fit
 * the kind, then paints the scene, and one branch of its switch computes the map, draws it and
 * fills the summary, the CSV text and the JSON figures. For SVG and PDF the map is also recorded
 * in two lists, one below the painting and one above it, which are joined at the end. The files
 * are saved together before success is reported.
 */
#include "tools/heatmap_command.h"

#include <memory>

#include "lab/heatmap/detour_map.h"
#include "lab/heatmap/heat_map_csv.h"
#include "lab/heatmap/link_usage.h"
#include "lab/heatmap/unseen_map.h"
#include "lab/number_text.h"
#include "lab/record_of_file_id.h"
#include "lab/study/study_link_usage.h"
#include "pictures/heatmap_pictures.h"
#include "pictures/link_style.h"
#include "pictures/overlay_colour.h"
#include "platform/vector_files.h"
#include "tools/json_output.h"
#include "command_line.h"
#include "option_kinds.h"
#include "painted_views.h"
#include "pending_outputs.h"

namespace {

// These names are both the words accepted by --kind and the kind given in the JSON, so changing
// one changes the command line as well.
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

// The caller must have made sure that --to was given, as it is dereferenced unchecked. The result
// is a record index, or empty once the unknown id has been reported.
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

}  // namespace

int RunHeatmap(const HeatmapOptions& options, ToolStreams streams) {
  // The option is required on the command line, so the kind is set by the time this runs.
  const HeatmapKind kind = *options.kind;
  const auto usageError = [&](const std::string& message) {
    ReportError(streams.err, message);
    return kExitUsage;
  };
  // The parser checks each option by itself, so the rules between options are kept here, before
  // any file is read. For example, --kind unseen with --to 5 ends with the usage status and "--to
  // is for --kind detour only".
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
  VectorFormat format{};
  // True when the image's name asks for SVG or PDF, and format then tells which. Any other name
  // gives a PNG.
  const bool vector = VectorFormatOf(options.image, format);
  EditorView view{};
  // A vector file needs the painting as a list of drawing items as well as pixels. That list is
  // read further down as painted[0].drawing.
  view.listed = vector;
  std::vector<PaintedView> painted =
      PaintViews(records, options.width, options.height, {&view, 1}, error);
  if (painted.empty()) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  // Links shown faint or not at all: the map is drawn over the painting without links, and the
  // links put back over it as asked.
  const LinkStyle links = ParseLinkStyle(options.links).value_or(LinkStyle::all);
  Surface withLinks;
  if (links != LinkStyle::all) {
    std::vector<PaintedView> bare =
        PaintViewsWithoutLinks(records, options.width, options.height, {&view, 1}, error);
    if (bare.empty()) {
      ReportError(streams.err, error);
      return kExitFailure;
    }
    // The full painting is moved out before the one without links takes its place. Only the pixels
    // are exchanged: painted[0].drawing still lists the links, and StyleLinks deals with them
    // later.
    withLinks = std::move(painted[0].pixels);
    painted[0].pixels = std::move(bare[0].pixels);
  }
  // The map is drawn on picture, while linkLayer may point at painted[0].pixels, so painted has to
  // stay unchanged until the drawing is done. The drawing functions are given the client's height,
  // because picture also has the legend's strip.
  Surface picture = WithStrip(painted[0].pixels, kHeatmapLegendRows);
  const HeatGrid grid(options.width, options.height, options.cell);
  HeatmapDrawing linkLayer;
  // This assignment sets the two list pointers to null, so it has to come before they are set for
  // a vector file.
  if (links != LinkStyle::all) linkLayer = {&withLinks, &painted[0].pixels, links, nullptr, nullptr};
  // A file named .svg or .pdf: the cells, the painting's list over them, then the rest.
  VectorDrawing cells, over;
  if (vector) {
    linkLayer.cells = &cells;
    linkLayer.over = &over;
  }
  std::string summary, csv;
  JsonOutput figures = JsonOutput::object();  // the summary's figures, for --json
  switch (kind) {
    case HeatmapKind::detour: {
      // This hides the outer drawing list of the same name. The drawn cells still reach that list
      // through linkLayer.cells.
      const std::vector<DetourCell> cells = DetourMap(scene, grid, *goal);
      summary = DrawDetourHeatmap(picture, options.height, scene, grid, *goal, cells, linkLayer);
      csv = DetourCsv(scene, grid, cells);
      const DetourRange range = DetourRangeOf(cells);
      // When no cell has a figure the range is unset, and detour is null instead of a made-up
      // minimum and maximum.
      figures = {{"to", scene.FileId(*goal)},
                 {"cells", cells.size()},
                 {"detour", range.lo ? JsonOutput{{"min", *range.lo}, {"max", *range.hi}}
                                     : JsonOutput(nullptr)},
                 {"without_figure", range.missing}};
      break;
    }
    case HeatmapKind::unseen: {
      const UnseenMap unseen = MapUnseen(scene, grid);
      summary = DrawUnseenHeatmap(picture, options.height, grid, unseen, linkLayer);
      csv = UnseenCsv(grid, unseen);
      figures = {{"cells", grid.Count()},
                 {"unseen_cells", unseen.unseenCells},
                 {"pixels", unseen.pixels},
                 {"unseen_pixels", unseen.unseenPixels}};
      break;
    }
    case HeatmapKind::usage: {
      const std::unique_ptr<LinkUsage> usage = StudyLinkUsage(
          options.database, scene, options.files.graphPath, options.files.obstaclePath, error);
      // A null result is a failure whose reason is in error, so it ends the command before
      // anything is drawn or saved.
      if (!usage) {
        ReportError(streams.err, error);
        return kExitFailure;
      }
      summary = DrawUsageHeatmap(picture, options.height, scene, *usage, options.database,
                                 linkLayer);
      csv = UsageCsv(scene, *usage);
      // Here links is a count and hides the link style of the same name. The inner loop's step
      // counts every link, while taken counts links used at least once, not their uses: three
      // links taken 2, 0 and 0 times give 3 and 1.
      std::size_t links = 0, taken = 0;
      for (std::size_t w = 0; w < scene.Size(); ++w)
        for (std::size_t l = 0; l < scene.At(w)->links.items.size(); ++l, ++links)
          if (usage->Taken(w, l) > 0) ++taken;
      figures = {{"database", options.database},
                 {"queries", usage->Queries()},
                 {"links", links},
                 {"links_taken", taken},
                 {"most_taken", usage->Most()}};
      break;
    }
  }

  // The obstacles stand out on every colour of the map.
  DrawObstaclesOverCells(picture, options.height, scene, vector ? &over : nullptr);
  // Outputs are gathered here and written by the one Save below, so a picture that cannot be made
  // leaves no CSV file behind.
  PendingOutputs outputs;
  if (!options.csv.empty()) outputs.AddText(options.csv, csv);
  bool added = false;
  if (vector) {
    VectorDrawing d;
    d.width = picture.width;
    d.height = picture.height;
    // The items are put down from back to front: white ground, cells, painting, then the overlay.
    // The ground is laid here because the painting's own white fills are left out below.
    d.Fill(0, 0, d.width, d.height, overlay_colour::kWhite);
    d.Append(cells);
    // The painting over the cells, without its ground: the cells stand where it shows white,
    // its texts' cells too.
    VectorDrawing scenePart = painted[0].drawing;
    // The list comes from the painting with all its links, so the chosen style is applied to it
    // here. For the pixels that was done through linkLayer.
    StyleLinks(scenePart, links);
    for (const VectorItem& item : scenePart.items) {
      if (item.kind == VectorItem::Kind::fill && item.colour == overlay_colour::kWhite) continue;
      VectorItem copy = item;
      copy.opaque = false;
      d.items.push_back(copy);
    }
    d.Append(over);
    std::vector<std::uint8_t> bytes;
    added = VectorFileBytes(d, format, bytes, error);
    if (added) outputs.AddBytes(options.image, std::move(bytes));
  } else {
    added = outputs.AddPng(options.image, picture, error);
  }
  // Save is not reached when adding the picture failed. Either step leaves its reason in error.
  if (!added || !outputs.Save(error)) {
    ReportError(streams.err, error);
    return kExitFailure;
  }
  if (options.json) {
    JsonOutput result = {{"kind", KindName(kind)},
                         {"image", options.image},
                         {"width", picture.width},
                         {"height", picture.height},
                         {"csv", options.csv.empty() ? JsonOutput(nullptr) : JsonOutput(options.csv)}};
    // Adds the kind's own figures beside the common fields. A figure named like one of those, such
    // as width, would replace it, so new figures need names of their own.
    result.update(figures);
    WriteJson(streams.out, result);
  } else {
    streams.out << "wrote " << options.image << ", " << picture.width << " x " << picture.height
                << ": " << summary << '\n';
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
        // An empty text accepts the word, and any other text is the error shown. The kind is
        // stored only on a match.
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
  // Not marked as required, since only the detour map needs a goal. RunHeatmap enforces that, and
  // does the same for --db with usage.
  AddFileIdOption(heatmap, "--to", options->to, "detour: the goal's file id");
  AddFileOption(heatmap, "--db", options->database, "usage: the study's database")
      ->type_name("FILE.sqlite");
  AddWholeNumberOption(heatmap, "--cell", options->cell, 1, kMaxClientSide,
                       "The cells' side in pixels (default 10)");
  AddClientSizeOption(heatmap, "--size", options->width, options->height,
                      "The client area, WxH (default 800x600)");
  AddFileOption(heatmap, "-o,--output", options->image,
                "The picture: PNG, or SVG or PDF by the name's extension")
      ->type_name("FILE.png")
      ->required();
  AddFileOption(heatmap, "--csv", options->csv, "The numbers behind the picture, as CSV")
      ->type_name("FILE.csv");
  AddLinkStyleOption(heatmap, options->links);
  AddJsonFlag(heatmap, options->json);
}
