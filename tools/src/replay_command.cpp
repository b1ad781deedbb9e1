/*
 * Runs the editor without a window over a script of keys and clicks and saves pictures of its
 * client area. The text is parsed in full first, then each step is queued on a headless script,
 * and only run.Run plays the queue. Pictures are therefore taken during the run, by closures that
 * note each success or failure in lists reported afterwards.
 */
#include "tools/replay_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "files/file_io.h"
#include "tools/png_output.h"
#include "platform/surface.h"
#include "tools/editor_run.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "tools/replay_script.h"
#include "command_line.h"
#include "option_kinds.h"

namespace {

// The editor works in the folder: it must be able to reach the files there by name.
bool CanWorkIn(const std::string& folder, std::ostream& err) {
  // For a folder, X_OK asks for the right to reach entries inside it by name. Being allowed to
  // list it or write to it is a separate permission, not tested here.
  if (::access(folder.c_str(), X_OK) == 0) return true;
  ReportError(err, "cannot work in " + folder + ": " + std::strerror(errno));
  return false;
}

}  // namespace

int RunReplay(const ReplayOptions& options, ToolStreams streams) {
  std::vector<std::uint8_t> bytes;
  if (const FileResult read = ReadWholeFile(options.scriptPath, bytes);
      read.status != FileStatus::Ok) {
    ReportError(streams.err, read.message);
    return kExitFailure;
  }
  // Image names are taken from where the tool was started.
  const std::filesystem::path base = std::filesystem::current_path();
  ReplayScript parsed;
  std::string error;
  // A view, not a copy: bytes has to stay unchanged while the text is parsed. The explicit size
  // means that no terminating zero is needed.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!ParseReplayScript(text, base, parsed, error)) {
    ReportError(streams.err, options.scriptPath + ": " + error);
    return kExitFailure;
  }
  if (!CheckFolder(options.folder, streams.err) || !CanWorkIn(options.folder, streams.err)) {
    return kExitFailure;
  }

  EditorRun run;
  std::vector<std::string> written;
  std::vector<std::string> failures;
  // Makes a step that saves the picture as it is when the step is reached. The image name is
  // copied into the closure, while run and the two lists are held by reference and so must outlive
  // the run. A failed save is only noted, and the later steps still play.
  auto capture = [&](const std::filesystem::path& image) {
    return [&run, &written, &failures, image] {
      std::string why;
      if (SavePng(run.Backend().ClientPixels(0), image.string(), &why)) {
        written.push_back(image.string());
      } else {
        failures.push_back(why);
      }
    };
  };

  HeadlessScript script;
  script.ResizeClient(parsed.width, parsed.height);
  for (const ReplayStep& step : parsed.steps) {
    switch (step.kind) {
      case ReplayStep::Kind::key:
        script.Press(step.key);
        break;
      // Queues only the down half of a key press, so the steps up to the matching release play
      // with the key held.
      case ReplayStep::Kind::hold:
        script.KeyDown(step.key);
        break;
      case ReplayStep::Kind::release:
        script.KeyUp(step.key);
        break;
      case ReplayStep::Kind::left:
        script.Click(MouseButton::left, step.x, step.y);
        break;
      case ReplayStep::Kind::right:
        script.Click(MouseButton::right, step.x, step.y);
        break;
      case ReplayStep::Kind::png:
        script.Run(capture(step.image));
        break;
    }
  }
  // Queued after all the script's steps, so it shows the final state. An absolute image name
  // replaces base instead of being joined to it.
  if (!options.image.empty()) script.Run(capture(base / options.image));

  // An editor over a scene of its own that saves to and loads from the folder.
  SceneObjects scene;
  Editor editor{scene, SceneFolder(options.folder), {}};
  const int status = run.Run(std::move(script), editor);
  for (const std::string& failure : failures) ReportError(streams.err, failure);

  // Printed even when the editor or a picture failed; images lists only the files that were saved.
  if (options.json) {
    WriteJson(streams.out, {{"status", status}, {"images", written}});
  }
  const int output = FinishOutput(streams);
  // A failed picture decides the exit code first, then the editor's own status, then the output's.
  // With status 3 and every picture saved the command returns 3.
  if (!failures.empty()) return kExitFailure;
  return status != 0 ? status : output;
}

void AddReplayCommand(CommandLine& commands) {
  auto options = std::make_shared<ReplayOptions>();
  CLI::App& replay = commands.AddCommand(
      "replay", "Run the editor over a script of keys and clicks",
      [options, streams = commands.Streams()] { return RunReplay(*options, streams); });
  AddFileOption(replay, "script", options->scriptPath, "The script")
      ->type_name("SCRIPT")
      ->required();
  AddFolderOption(replay, options->folder, "The working folder, where W and E write and read");
  AddFileOption(replay, "--png", options->image, "The client area's pixels at the end, as PNG")
      ->type_name("FILE.png");
  AddJsonFlag(replay, options->json);
}
