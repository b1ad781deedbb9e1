#include "tools/cli.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "tools/generate_command.h"
#include "tools/info_command.h"
#include "tools/render_command.h"
#include "tools/replay_command.h"
#include "tools/route_command.h"
#include "tools/scene_json_commands.h"

namespace {

// A whole decimal number from min to max and nothing else: no sign but '-', no spaces, no
// other base (the library's own conversion would read 010 as 8).
template <typename T>
std::optional<T> Decimal(const std::string& text, T min, T max) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

template <typename T>
CLI::Validator DecimalIn(T min, T max) {
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [=](std::string& text) {
        return Decimal<T>(text, min, max) ? std::string()
                                          : "\"" + text + "\" is not a whole number from " + range;
      },
      "");
}

struct ClientSize {
  LONG width;
  LONG height;
};

std::optional<ClientSize> SizeOf(const std::string& text) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto w = Decimal<LONG>(text.substr(0, x), 1, kMaxClientSide);
  const auto h = Decimal<LONG>(text.substr(x + 1), 1, kMaxClientSide);
  if (!w || !h) return std::nullopt;
  return ClientSize{*w, *h};
}

CLI::Validator SizeValidator() {
  return CLI::Validator(
      [](std::string& text) {
        return SizeOf(text) ? std::string()
                            : "\"" + text + "\" is not WxH with each side from 1 to " +
                                  std::to_string(kMaxClientSide);
      },
      "");
}

std::optional<std::string> Given(const CLI::Option* option, const std::string& value) {
  if (option->count() == 0) return std::nullopt;
  return value;
}

constexpr std::int32_t kIdMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIdMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool stderrIsTerminal) {
  CLI::App app{"Checks, queries, replays, renders and generates the editor's scenes.",
               "quorvane-cli"};
  app.require_subcommand(1, 1);
  const ToolStreams streams{out, err};

  // info
  CLI::App* info = app.add_subcommand(
      "info", "Check path.dat and obs.dat as the editor's load does and say what they hold");
  std::string infoGraph, infoObstacles;
  bool infoJson = false;
  CLI::Option* infoGraphOption = info->add_option(
      "--graph", infoGraph, "The graph file (without either option: path.dat and obs.dat)");
  CLI::Option* infoObstacleOption =
      info->add_option("--obstacles", infoObstacles, "The obstacle file");
  info->add_flag("--json", infoJson, "Print JSON");

  // route
  CLI::App* route =
      app.add_subcommand("route", "Search a route between two waypoints of a graph file");
  RouteOptions routeOptions;
  std::string routeFrom, routeTo, routeRepeat = "1";
  bool noShortenRoute = false;
  route->add_option("--graph", routeOptions.graphPath, "The graph file")->required();
  route->add_option("--from", routeFrom, "The start's file id")
      ->required()
      ->check(DecimalIn(kIdMin, kIdMax));
  route->add_option("--to", routeTo, "The goal's file id")
      ->required()
      ->check(DecimalIn(kIdMin, kIdMax));
  route->add_flag("--no-shorten", noShortenRoute, "Keep the route as the search found it");
  route->add_option("--repeat", routeRepeat, "Run the search N times and give the median time")
      ->check(DecimalIn(1, 1000000));
  route->add_flag("--json", routeOptions.json, "Print JSON");

  // replay
  CLI::App* replay =
      app.add_subcommand("replay", "Run the editor over a script of keys and clicks");
  ReplayOptions replayOptions;
  replay->add_option("script", replayOptions.scriptPath, "The script")->required();
  replay->add_option("--in", replayOptions.folder,
                     "The working folder, where W and E write and read");
  replay->add_option("--png", replayOptions.image, "The client area's pixels at the end, as PNG");
  replay->add_flag("--json", replayOptions.json, "Print JSON");

  // render
  CLI::App* render =
      app.add_subcommand("render", "Paint the scene as the editor does, to a PNG file");
  RenderOptions renderOptions;
  std::string renderGraph, renderObstacles, renderFrom, renderTo, renderSize;
  bool noShortenRender = false;
  CLI::Option* renderGraphOption = render->add_option(
      "--graph", renderGraph, "The graph file (without either option: path.dat and obs.dat)");
  CLI::Option* renderObstacleOption =
      render->add_option("--obstacles", renderObstacles, "The obstacle file");
  CLI::Option* renderFromOption =
      render->add_option("--from", renderFrom, "The route's start (file id)")
          ->check(DecimalIn(kIdMin, kIdMax));
  CLI::Option* renderToOption = render->add_option("--to", renderTo, "The route's goal (file id)")
                                    ->check(DecimalIn(kIdMin, kIdMax));
  renderFromOption->needs(renderToOption);
  renderToOption->needs(renderFromOption);
  render->add_flag("--no-shorten", noShortenRender, "Draw the route as the search found it")
      ->needs(renderFromOption);
  render->add_option("--size", renderSize, "The client area, WxH (default 800x600)")
      ->check(SizeValidator());
  render->add_option("-o,--output", renderOptions.image, "The PNG file")->required();
  render->add_flag("--json", renderOptions.json, "Print JSON");

  // generate
  CLI::App* generate = app.add_subcommand(
      "generate", "Make a random scene by the editor's clicks, into path.dat and obs.dat");
  GenerateOptions generateOptions;
  std::string generateWaypoints, generateObstacles, generateSeed, generateSize;
  generate->add_option("--waypoints", generateWaypoints, "How many waypoints")
      ->required()
      ->check(DecimalIn(0, kIdMax));
  generate->add_option("--obstacles", generateObstacles, "How many obstacles")
      ->required()
      ->check(DecimalIn(0, kIdMax));
  generate->add_option("--seed", generateSeed, "The seed of the random numbers")
      ->required()
      ->check(DecimalIn<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
  generate
      ->add_option("--size", generateSize,
                   "The client area the clicks fall in, WxH (default 800x600)")
      ->check(SizeValidator());
  generate->add_option("--in", generateOptions.folder, "The folder to write to");
  generate->add_flag("--json", generateOptions.json, "Print JSON");

  // export
  CLI::App* exportCommand = app.add_subcommand("export", "Print the scene files as JSON");
  std::string exportGraph, exportObstacles;
  bool exportJson = true;
  CLI::Option* exportGraphOption = exportCommand->add_option(
      "--graph", exportGraph, "The graph file (without either option: path.dat and obs.dat)");
  CLI::Option* exportObstacleOption =
      exportCommand->add_option("--obstacles", exportObstacles, "The obstacle file");
  exportCommand->add_flag("--json", exportJson, "Print JSON (the only format)");

  // import
  CLI::App* import =
      app.add_subcommand("import", "Write path.dat and obs.dat from JSON made by export");
  ImportOptions importOptions;
  import->add_option("file", importOptions.jsonPath, "The JSON file")->required();
  import->add_option("--in", importOptions.folder, "The folder to write to");
  import->add_flag("--json", importOptions.json, "Print JSON");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitSuccess : kExitUsage;
  }

  if (info->parsed()) {
    InfoOptions options;
    options.files = ChooseSceneFiles(Given(infoGraphOption, infoGraph),
                                     Given(infoObstacleOption, infoObstacles));
    options.json = infoJson;
    return RunInfo(options, streams);
  }
  if (route->parsed()) {
    routeOptions.from = *Decimal(routeFrom, kIdMin, kIdMax);
    routeOptions.to = *Decimal(routeTo, kIdMin, kIdMax);
    routeOptions.shorten = !noShortenRoute;
    routeOptions.repeat = *Decimal(routeRepeat, 1, 1000000);
    return RunRoute(routeOptions, streams);
  }
  if (replay->parsed()) return RunReplay(replayOptions, streams);
  if (render->parsed()) {
    renderOptions.files = ChooseSceneFiles(Given(renderGraphOption, renderGraph),
                                           Given(renderObstacleOption, renderObstacles));
    if (renderFromOption->count() > 0) {
      renderOptions.from = *Decimal(renderFrom, kIdMin, kIdMax);
      renderOptions.to = *Decimal(renderTo, kIdMin, kIdMax);
    }
    renderOptions.shorten = !noShortenRender;
    if (const auto size = SizeOf(renderSize)) {
      renderOptions.width = size->width;
      renderOptions.height = size->height;
    }
    return RunRender(renderOptions, streams);
  }
  if (generate->parsed()) {
    generateOptions.waypoints = *Decimal(generateWaypoints, 0, kIdMax);
    generateOptions.obstacles = *Decimal(generateObstacles, 0, kIdMax);
    generateOptions.seed =
        *Decimal<std::uint64_t>(generateSeed, 0, std::numeric_limits<std::uint64_t>::max());
    if (const auto size = SizeOf(generateSize)) {
      generateOptions.width = size->width;
      generateOptions.height = size->height;
    }
    generateOptions.progress = stderrIsTerminal;
    return RunGenerate(generateOptions, streams);
  }
  if (exportCommand->parsed()) {
    ExportOptions options;
    options.files = ChooseSceneFiles(Given(exportGraphOption, exportGraph),
                                     Given(exportObstacleOption, exportObstacles));
    options.progress = stderrIsTerminal;
    return RunExport(options, streams);
  }
  importOptions.progress = stderrIsTerminal;
  return RunImport(importOptions, streams);
}
