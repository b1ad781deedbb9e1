#pragma once
// The kinds of option the commands share, each defined once: whole numbers in a range (file ids,
// counts, seeds), client sizes WxH, the scene files --graph and --obstacles, --json and --in. A
// value is read and checked once, while the command line is parsed, straight into the command's
// options; a bad one is a usage error that says what was expected.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lab/grid/map_scene.h"
#include "platform/types.h"
#include "tools/scene_input.h"

// An option of one value, shown in the help as typeName (N, ID, WxH, KIND, ...), whose text read checks and stores in the
// command's options in one step: it returns an empty string when it took the text, otherwise
// what is wrong with it. It runs as the option's validator, so a bad value is a validation error
// (reported before a repeated option is).
CLI::Option* AddReadOption(CLI::App& command, const std::string& name,
                           std::function<std::string(const std::string&)> read,
                           const std::string& description, const std::string& typeName);

// A whole decimal number from min to max and nothing else: no sign but '-', no spaces, no
// other base (CLI11's own conversion would read 010 as 8). Shown as N; a caller may name it
// otherwise (S for a seed, MS for milliseconds).
CLI::Option* AddWholeNumberOption(CLI::App& command, const std::string& name, std::int32_t& value,
                                  std::int32_t min, std::int32_t max,
                                  const std::string& description);
CLI::Option* AddWholeNumberOption(CLI::App& command, const std::string& name, std::uint64_t& value,
                                  std::uint64_t min, std::uint64_t max,
                                  const std::string& description);
// Set only when given.
CLI::Option* AddWholeNumberOption(CLI::App& command, const std::string& name,
                                  std::optional<std::uint64_t>& value, std::uint64_t min,
                                  std::uint64_t max, const std::string& description);

// A waypoint's file id, any 32-bit whole number, shown as ID; an optional id is set only when
// given.
CLI::Option* AddFileIdOption(CLI::App& command, const std::string& name, std::int32_t& id,
                             const std::string& description);
CLI::Option* AddFileIdOption(CLI::App& command, const std::string& name,
                             std::optional<std::int32_t>& id, const std::string& description);

// --from and --to, both required: the start's and the goal's file ids of a query.
void AddQueryEndpointOptions(CLI::App& command, std::int32_t& from, std::int32_t& to);

// A client area as WxH (or WXH), each side a whole number from 1 to kMaxClientSide.
CLI::Option* AddClientSizeOption(CLI::App& command, const std::string& name, LONG& width,
                                 LONG& height, const std::string& description);

// --graph FILE and --obstacles FILE, into files: with neither given, path.dat and obs.dat of
// the current folder (as the editor loads them); otherwise only the files given. An empty name
// is a usage error.
void AddSceneFileOptions(CLI::App& command, SceneFileChoice& files);

// A file name (positional when name has no leading dash); an empty one is a usage error. Shown
// as FILE; a caller names the extension it expects by type_name("FILE.sqlite") and the like,
// which the shell completion offers files by.
CLI::Option* AddFileOption(CLI::App& command, const std::string& name, std::string& path,
                           const std::string& description);

// --json: results as JSON.
CLI::Option* AddJsonFlag(CLI::App& command, bool& json,
                         const std::string& description = "Print JSON");

// --in DIR: the folder a command writes to (checked by the command when it runs, so that its
// other inputs are checked first).
CLI::Option* AddFolderOption(CLI::App& command, std::string& folder,
                             const std::string& description);
// A folder named by another option (--plots DIR, --frames DIR); an empty name is a usage error.
CLI::Option* AddFolderOption(CLI::App& command, const std::string& name, std::string& folder,
                             const std::string& description);

// --cell N: a grid map cell's side in pixels (see lab/map_scene.h).
CLI::Option* AddCellSizeOption(CLI::App& command, std::int32_t& cell);

// --no-shorten: clears shorten.
CLI::Option* AddNoShortenFlag(CLI::App& command, bool& shorten, const std::string& description);

// --links all|faint|none: how a picture shows the scene's links (default all, as the editor).
CLI::Option* AddLinkStyleOption(CLI::App& command, std::string& links);
