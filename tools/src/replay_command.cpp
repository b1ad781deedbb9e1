#include "tools/replay_command.h"

#include <filesystem>
#include <vector>

#include "files/file_io.h"
#include "platform/png_writer.h"
#include "platform/surface.h"
#include "tools/editor_run.h"
#include "tools/folder_check.h"
#include "tools/json_output.h"
#include "tools/replay_script.h"

namespace {

// Changes the working folder for as long as it lives.
class WorkingFolder {
 public:
  WorkingFolder(const std::filesystem::path& folder, std::error_code& error)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder, error);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace

int RunReplay(const ReplayOptions& options, ToolStreams streams) {
  std::vector<std::uint8_t> bytes;
  if (const FileResult read = ReadWholeFile(options.scriptPath, bytes);
      read.status != FileStatus::Ok) {
    ReportError(streams.err, read.message);
    return kExitFailure;
  }
  // Every name is taken from where the tool was started, before the working folder changes.
  const std::filesystem::path base = std::filesystem::current_path();
  ReplayScript parsed;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!ParseReplayScript(text, base, parsed, error)) {
    ReportError(streams.err, options.scriptPath + ": " + error);
    return kExitFailure;
  }
  if (!CheckFolder(options.folder, streams.err)) return kExitFailure;

  EditorRun run;
  std::vector<std::string> written;
  std::vector<std::string> failures;
  auto capture = [&](const std::filesystem::path& image) {
    return [&run, &written, &failures, image] {
      std::string why;
      if (WritePng(run.Backend().ClientPixels(0), image.string(), &why)) {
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
  if (!options.image.empty()) script.Run(capture(base / options.image));

  int status = 0;
  {
    std::error_code refused;
    const WorkingFolder folder(base / options.folder, refused);
    if (refused) {
      ReportError(streams.err, "cannot work in " + options.folder + ": " + refused.message());
      return kExitFailure;
    }
    status = run.Run(std::move(script));
  }
  for (const std::string& failure : failures) ReportError(streams.err, failure);

  if (options.json) {
    WriteJson(streams.out, {{"status", status}, {"images", written}});
  }
  const int output = FinishOutput(streams);
  if (!failures.empty()) return kExitFailure;
  return status != 0 ? status : output;
}
