// The native side of the browser tests: plays a session of the browser tests on the headless
// back end, the editor as the desktop program runs it, and writes what its windows show at each
// snap, for the browser's canvases to be compared with.
//
// Usage: web_session_reference SESSION OUTPUT_FOLDER WORK_FOLDER FIXTURE_FOLDER
// The editor works in WORK_FOLDER (its working folder, as the page's editor works in the
// folder kept in the browser). At "snap NAME" each visible window, in the order they were made,
// is written as NAME-<index>.frame: four little-endian int32 values (width, height, and the
// window's x and y relative to the first window) followed by its pixels, 0x00RRGGBB words
// row by row, and as NAME-<index>.png for people. The clock stands still, so a search always
// reports "0 ms elapsed" (the browser tests hold the page's clock still too).
//
// Session lines (also read by session.mjs), "#" starts a comment:
//   client W H       the main window's client area is W x H, in every run (the first line;
//                    the page is given it as ?client=WxH)
//   window W H       instead: the whole main window, menu bar included, is W x H (the page's
//                    stage is that size)
//   resize W H       the whole main window becomes W x H (the page's stage is resized)
//   left X Y         the pointer moves to client point (X, Y), the left button is pressed
//   right X Y        and released there (the right button)
//   frame X Y        the same with the left button at (X, Y) of the whole window (menu bar)
//   key K            K is pressed and released (K: a letter, F1, Enter, Escape, Control or
//                    RightControl)
//   hold K [N]       K goes down (and N automatic repeats follow)
//   release K        K goes up
//   open NAME FILE   FILE of the fixture folder is put in the working folder as NAME
//   not-kept TEXT    the browser's storage did not keep the last save or opened file, and the
//                    page tells the editor so with TEXT (natively: the same word is posted)
//   page NAME        the browser test acts on the page (natively nothing)
//   snap NAME        the windows' pixels are written
//   restart          the program ends and starts again in the same folder

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/main_window.h"
#include "platform/clock.h"
#include "platform/entry_point.h"
#include "platform/headless_backend.h"
#include "platform/menu_bar.h"
#include "platform/png_writer.h"

// The program's clock, held still (this definition takes the place of the layer's).
DWORD timeGetTime() { return 1000; }

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "web_session_reference: " << message << '\n';
  std::exit(1);
}

struct Key {
  int code = 0;
  bool rightHand = false;
};

Key KeyOf(const std::string& name, int line) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return {name[0]};
  if (name == "F1") return {VK_F1};
  if (name == "Enter") return {VK_RETURN};
  if (name == "Escape") return {VK_ESCAPE};
  if (name == "Control") return {VK_CONTROL};
  if (name == "RightControl") return {VK_CONTROL, true};
  Fail("line " + std::to_string(line) + ": unknown key " + name);
}

void Down(HeadlessScript& script, Key key, int repeats) {
  if (!key.rightHand) {
    script.KeyDown(key.code, repeats);
    return;
  }
  for (int i = 0; i <= repeats; ++i) script.RightHandKeyDown(key.code);
}

void Up(HeadlessScript& script, Key key) {
  if (key.rightHand) script.RightHandKeyUp(key.code);
  else script.KeyUp(key.code);
}

void WriteInt32(std::ofstream& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const char bytes[4] = {static_cast<char>(bits), static_cast<char>(bits >> 8),
                         static_cast<char>(bits >> 16), static_cast<char>(bits >> 24)};
  out.write(bytes, 4);
}

void WriteSnap(const HeadlessBackend& backend, const fs::path& output, const std::string& name) {
  const POINT first = backend.SurfaceCount() > 0 ? backend.Origin(0) : POINT{0, 0};
  int index = 0;
  for (std::size_t i = 0; i < backend.SurfaceCount(); ++i) {
    if (!backend.Alive(i) || !backend.Visible(i)) continue;
    const Surface& frame = backend.FramePixels(i);
    const std::string base = name + "-" + std::to_string(index++);
    std::ofstream out(output / (base + ".frame"), std::ios::binary | std::ios::trunc);
    WriteInt32(out, frame.width);
    WriteInt32(out, frame.height);
    WriteInt32(out, backend.Origin(i).x - first.x);
    WriteInt32(out, backend.Origin(i).y - first.y);
    for (std::uint32_t pixel : frame.pixels) WriteInt32(out, static_cast<std::int32_t>(pixel));
    if (!out) Fail("could not write " + (output / (base + ".frame")).string());
    std::vector<unsigned char> png;
    std::string error;
    if (!EncodePng(frame, &png, &error)) Fail(error);
    std::ofstream picture(output / (base + ".png"), std::ios::binary | std::ios::trunc);
    picture.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!picture) Fail("could not write " + (output / (base + ".png")).string());
  }
}

// One run of the program, from its start (or a restart) to the next restart or the end.
struct Segment {
  HeadlessScript script;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: web_session_reference SESSION OUTPUT_FOLDER WORK_FOLDER FIXTURE_FOLDER\n";
    return 2;
  }
  const fs::path output = fs::absolute(argv[2]);
  const fs::path work = fs::absolute(argv[3]);
  const fs::path fixtures = fs::absolute(argv[4]);
  std::ifstream in(argv[1]);
  if (!in) Fail(std::string("cannot read ") + argv[1]);
  fs::create_directories(output);
  fs::create_directories(work);
  // The editor names its files as in its working folder: "path.dat".
  if (::chdir(work.c_str()) != 0) Fail("cannot work in " + work.string());

  // Filled while the segments run: the back end of the segment running now.
  HeadlessBackend* running = nullptr;
  std::vector<Segment> segments(1);
  POINT client{800, 600};
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::string word;
    if (!(words >> word)) continue;
    HeadlessScript& script = segments.back().script;
    auto number = [&] {
      long value = 0;
      if (!(words >> value)) Fail("line " + std::to_string(line) + ": a number is missing");
      return static_cast<LONG>(value);
    };
    auto name = [&] {
      std::string value;
      if (!(words >> value)) Fail("line " + std::to_string(line) + ": a name is missing");
      return value;
    };
    if (word == "client" || word == "window" || word == "resize") {
      const LONG width = number();
      const LONG height = number() - (word == "client" ? 0 : kMenuBarHeight);
      if (word != "resize") client = {width, height};
      script.ResizeClient(width, height);
    } else if (word == "left" || word == "right" || word == "frame") {
      const LONG x = number();
      const LONG y = number();
      const ScriptPoint at = word == "frame" ? ScriptPoint::Frame(x, y) : ScriptPoint::Client(x, y);
      script.MoveTo(at).Click(word == "right" ? MouseButton::right : MouseButton::left, at);
    } else if (word == "key") {
      const Key key = KeyOf(name(), line);
      Down(script, key, 0);
      Up(script, key);
    } else if (word == "hold") {
      const Key key = KeyOf(name(), line);
      long repeats = 0;
      words >> repeats;
      Down(script, key, static_cast<int>(repeats));
    } else if (word == "release") {
      Up(script, KeyOf(name(), line));
    } else if (word == "open") {
      const std::string target = name();
      const fs::path source = fixtures / name();
      script.Run([source, target, work] {
        std::error_code copied;
        fs::copy_file(source, work / target, fs::copy_options::overwrite_existing, copied);
        if (copied) Fail("cannot copy " + source.string() + ": " + copied.message());
      });
    } else if (word == "not-kept") {
      std::string rest;
      std::getline(words >> std::ws, rest);
      if (rest.empty()) Fail("line " + std::to_string(line) + ": the text is missing");
      script.Run([&running, rest] {
        PostMessageA(running->WindowAt(0), WM_FILES_NOT_KEPT, 0,
                     reinterpret_cast<LPARAM>(rest.c_str()));
      });
    } else if (word == "page") {
      name();
    } else if (word == "snap") {
      const std::string snap = name();
      script.Run([&running, output, snap] { WriteSnap(*running, output, snap); });
    } else if (word == "restart") {
      // The page is loaded again with the same size.
      segments.emplace_back();
      segments.back().script.ResizeClient(client.x, client.y);
    } else {
      Fail("line " + std::to_string(line) + ": unknown step " + word);
    }
  }

  for (Segment& segment : segments) {
    HeadlessOptions options;
    options.screenWidth = 4096;
    options.screenHeight = 4096;
    HeadlessBackend backend(std::move(segment.script), options);
    running = &backend;
    backend.Start();
    SceneObjects scene;
    Editor editor{scene, SceneFolder(), {}};
    const int status = RunEditor(ProgramInstance(), SW_SHOWDEFAULT, editor);
    backend.Stop();
    running = nullptr;
    if (status != 0) Fail("the editor ended with status " + std::to_string(status));
  }
  return 0;
}
