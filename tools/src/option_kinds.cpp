/*
 * Builds the command-line options that the tool's commands share and checks their values while
 * CLI11 parses. AddReadOption is the base for whole numbers, file ids, cell sizes and client
 * sizes: its reader both tests the text and stores the value, answering with an empty string to
 * accept or a message to refuse. The values are stored through references the caller passes in, so
 * those variables must stay alive until parsing is over. An option that is not given leaves its
 * variable as it was when parsing began.
 */
#include "option_kinds.h"

#include <charconv>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "tools/client_size.h"

namespace {

// text as a whole decimal number from min to max, or none.
template <typename T>
std::optional<T> Decimal(const std::string& text, T min, T max) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12px" stops at the p, while "", " 12" and "+12" fail
  // at the first character. A number too large for T comes back as an error in ec, not as a
  // wrapped value.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

CLI::Option* AddReadOption(CLI::App& command, const std::string& name,
                           std::function<std::string(const std::string&)> read,
                           const std::string& description, const std::string& typeName) {
  // The option's own callback has nothing to do, because the check below has already stored the
  // value. Reading in the check lets the reader's message reach the user; a callback could only
  // return false.
  CLI::Option* option =
      command.add_option(name, [](const CLI::results_t&) { return true; }, description);
  option->type_name(typeName);
  option->check(CLI::Validator(
      [read = std::move(read)](std::string& text) { return read(text); }, ""));
  return option;
}

namespace {

// Target is T, or an optional T that is set only when the option is given.
template <typename T, typename Target>
CLI::Option* AddDecimalOption(CLI::App& command, const std::string& name, Target& value, T min,
                              T max, const std::string& description,
                              const std::string& typeName = "N") {
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  // The reader runs long after this function returns, so it holds min, max and range as copies and
  // only value by reference.
  return AddReadOption(
      command, name,
      [&value, min, max, range](const std::string& text) -> std::string {
        const std::optional<T> read = Decimal<T>(text, min, max);
        if (!read) return "\"" + text + "\" is not a whole number from " + range;
        // Assigning to an optional Target also marks it as set. A refused text returns before
        // this, leaving the target untouched.
        value = *read;
        return {};
      },
      description, typeName);
}

// A file name: anything but the empty text, which names no file.
CLI::Validator NamedFile() {
  return CLI::Validator(
      [](std::string& text) { return text.empty() ? std::string("the file name is empty") : ""; },
      "");
}

}  // namespace

CLI::Option* AddWholeNumberOption(CLI::App& command, const std::string& name, std::int32_t& value,
                                  std::int32_t min, std::int32_t max,
                                  const std::string& description) {
  return AddDecimalOption(command, name, value, min, max, description);
}

CLI::Option* AddWholeNumberOption(CLI::App& command, const std::string& name, std::uint64_t& value,
                                  std::uint64_t min, std::uint64_t max,
                                  const std::string& description) {
  return AddDecimalOption(command, name, value, min, max, description);
}

// T comes from min and max and Target from value, so the same template serves here; an empty
// optional afterwards means the option was not given.
CLI::Option* AddWholeNumberOption(CLI::App& command, const std::string& name,
                                  std::optional<std::uint64_t>& value, std::uint64_t min,
                                  std::uint64_t max, const std::string& description) {
  return AddDecimalOption(command, name, value, min, max, description);
}

// The limits are those of the type, so zero and negative ids are accepted: -5 passes, and
// 2147483648 is refused as one too many.
CLI::Option* AddFileIdOption(CLI::App& command, const std::string& name, std::int32_t& id,
                             const std::string& description) {
  return AddDecimalOption(command, name, id, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max(), description, "ID");
}

CLI::Option* AddFileIdOption(CLI::App& command, const std::string& name,
                             std::optional<std::int32_t>& id, const std::string& description) {
  return AddDecimalOption(command, name, id, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max(), description, "ID");
}

void AddQueryEndpointOptions(CLI::App& command, std::int32_t& from, std::int32_t& to) {
  AddFileIdOption(command, "--from", from, "The start's file id")->required();
  AddFileIdOption(command, "--to", to, "The goal's file id")->required();
}

CLI::Option* AddClientSizeOption(CLI::App& command, const std::string& name, LONG& width,
                                 LONG& height, const std::string& description) {
  return AddReadOption(
      command, name,
      [&width, &height](const std::string& text) -> std::string {
        // The text is split at the first x: "640x480" gives "640" and "480". In "640x480x2" the
        // second part is "480x2", which Decimal refuses, and "x480" fails on its empty first part.
        const std::size_t x = text.find_first_of("xX");
        const auto w = x == std::string::npos
                           ? std::nullopt
                           : Decimal<LONG>(text.substr(0, x), 1, kMaxClientSide);
        const auto h = x == std::string::npos
                           ? std::nullopt
                           : Decimal<LONG>(text.substr(x + 1), 1, kMaxClientSide);
        // Both sides must be good before either is stored, so a refused size never changes the
        // width alone.
        if (!w || !h) {
          return "\"" + text + "\" is not WxH with each side from 1 to " +
                 std::to_string(kMaxClientSide);
        }
        width = *w;
        height = *h;
        return {};
      },
      description, "WxH");
}

void AddSceneFileOptions(CLI::App& command, SceneFileChoice& files) {
  files = {kGraphFileName, kObstacleFileName};
  // The first file named drops both defaults; then only the files named are read.
  auto name = [&files, named = std::make_shared<bool>(false)](std::string SceneFileChoice::*path) {
    return [&files, named, path](const std::string& file) {
      if (!*named) files = {};
      *named = true;
      files.*path = file;
    };
  };
  command
      .add_option_function<std::string>(
          "--graph", name(&SceneFileChoice::graphPath),
          "The graph file (without either option: path.dat and obs.dat)")
      ->check(NamedFile())
      ->type_name("FILE");
  command
      .add_option_function<std::string>("--obstacles", name(&SceneFileChoice::obstaclePath),
                                        "The obstacle file")
      ->check(NamedFile())
      ->type_name("FILE");
}

CLI::Option* AddFileOption(CLI::App& command, const std::string& name, std::string& path,
                           const std::string& description) {
  return command.add_option(name, path, description)->check(NamedFile())->type_name("FILE");
}

CLI::Option* AddJsonFlag(CLI::App& command, bool& json, const std::string& description) {
  return command.add_flag("--json", json, description);
}

CLI::Option* AddFolderOption(CLI::App& command, std::string& folder,
                             const std::string& description) {
  return command.add_option("--in", folder, description)->type_name("DIR");
}

// Unlike the --in form above, this one takes its name from the caller and refuses an empty text.
CLI::Option* AddFolderOption(CLI::App& command, const std::string& name, std::string& folder,
                             const std::string& description) {
  return command.add_option(name, folder, description)->check(NamedFile())->type_name("DIR");
}

// The flag can only turn shorten off; without it the caller's starting value stands, so that value
// is the default.
CLI::Option* AddNoShortenFlag(CLI::App& command, bool& shorten, const std::string& description) {
  return command.add_flag_callback("--no-shorten", [&shorten] { shorten = false; }, description);
}

CLI::Option* AddCellSizeOption(CLI::App& command, std::int32_t& cell) {
  return AddReadOption(
      command, "--cell",
      [&cell](const std::string& text) -> std::string {
        const std::optional<std::int32_t> read = Decimal<std::int32_t>(text, 2, kMaxCellSize);
        // The range is tested first, so ValidCellSize is asked only about numbers from 2 to
        // kMaxCellSize.
        if (!read || !ValidCellSize(*read))
          return "\"" + text + "\" is not an even whole number from 2 to " +
                 std::to_string(kMaxCellSize);
        cell = *read;
        return {};
      },
      "A map cell's side in pixels, even, from 2 to " + std::to_string(kMaxCellSize) +
          " (default " + std::to_string(kDefaultCellSize) + ")",
      "N");
}

// The words must match exactly, so "All" is refused. No default is set here: the text already in
// links when parsing starts is what a command without the option gets.
CLI::Option* AddLinkStyleOption(CLI::App& command, std::string& links) {
  return command
      .add_option("--links", links,
                  "How the links show: all (as the editor paints them, the default), faint or none")
      ->check(CLI::IsMember({"all", "faint", "none"}))
      ->type_name("all|faint|none");
}
