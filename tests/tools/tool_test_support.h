#pragma once
// Runs the built quorvane-cli as a child process in a temporary folder of its own, and reads
// what it leaves behind: bytes, PNG pixels, JSON.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system_font.h"
#include "platform/surface.h"
#include "tests/support/file_bytes.h"

// What a run of the tool gave.
struct ToolResult {
  int status = -1;  // the exit status, or minus the signal that ended it
  std::string out;
  std::string err;
};

inline std::ostream& operator<<(std::ostream& os, const ToolResult& r) {
  return os << "status " << r.status << "\n--- stdout\n" << r.out << "--- stderr\n" << r.err;
}

// Runs the tool with args in folder; stdin is empty, stdout and stderr are captured.
inline ToolResult RunTool(const std::filesystem::path& folder,
                          const std::vector<std::string>& args) {
  const std::filesystem::path capture = folder.parent_path();
  std::string outName = (capture / "quorvane-cli-out-XXXXXX").string();
  std::string errName = (capture / "quorvane-cli-err-XXXXXX").string();
  const int outFd = ::mkstemp(outName.data());
  const int errFd = ::mkstemp(errName.data());
  if (outFd < 0 || errFd < 0) throw std::runtime_error("mkstemp failed");

  std::vector<std::string> words = {QUORVANE_CLI};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    if (::chdir(folder.c_str()) != 0 || null < 0) ::_exit(126);
    ::dup2(null, STDIN_FILENO);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int wait = 0;
  ::waitpid(child, &wait, 0);
  ::close(outFd);
  ::close(errFd);
  ToolResult result;
  result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -WTERMSIG(wait);
  result.out = ReadText(outName);
  result.err = ReadText(errName);
  ::unlink(outName.c_str());
  ::unlink(errName.c_str());
  return result;
}

// Every test works in a fresh folder of its own (inside a private parent that also holds the
// captured output), removed afterwards.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvane-cli-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    folder = root / "work";
    std::filesystem::create_directory(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  ToolResult Run(const std::vector<std::string>& args) { return RunTool(folder, args); }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  // A further folder beside the working one.
  std::string MakeFolder(const std::string& name) {
    std::filesystem::create_directories(folder / name);
    return Path(name);
  }
  // The names in a folder.
  std::vector<std::string> Names(const std::string& name = ".") const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder / name))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path root;
  std::filesystem::path folder;
};

// ---- Pixels ----

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

// An 8-bit RGB PNG read back into 0x00RRGGBB pixels; an empty surface when it cannot be read.
inline Surface ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Surface surface;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return surface;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return surface;
  surface.Resize(static_cast<LONG>(image.width), static_cast<LONG>(image.height), 0);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
    surface.pixels[i] = static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
                        static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  }
  return surface;
}

inline Surface Blank(LONG width, LONG height) {
  Surface s;
  s.Resize(width, height, kWhite);
  return s;
}

inline void Set(Surface& s, LONG x, LONG y, std::uint32_t pixel) {
  if (x >= 0 && y >= 0 && x < s.width && y < s.height) s.pixels[y * s.width + x] = pixel;
}

// The editor's black square around a waypoint at whole (x, y): [x - 2, x + 2) x [y - 2, y + 2).
inline void Square(Surface& s, LONG x, LONG y) {
  for (LONG row = y - 2; row < y + 2; ++row)
    for (LONG col = x - 2; col < x + 2; ++col) Set(s, col, row, kBlack);
}

// The three text lines at the top left; an empty status draws nothing.
inline void Texts(Surface& s, const char* mode, const char* status, const char* optimize) {
  DrawTextRun(s, 0, 0, mode, kBlack, &kWhite);
  if (status[0] != '\0') DrawTextRun(s, 0, 20, status, kBlack, &kWhite);
  DrawTextRun(s, 0, 40, optimize, kBlack, &kWhite);
}

// The first differing pixel, for a readable failure.
inline ::testing::AssertionResult SamePixels(const Surface& actual, const Surface& expected) {
  if (actual.width != expected.width || actual.height != expected.height)
    return ::testing::AssertionFailure()
           << "size " << actual.width << "x" << actual.height << " instead of " << expected.width
           << "x" << expected.height;
  int differing = 0;
  std::string first;
  for (LONG y = 0; y < actual.height; ++y)
    for (LONG x = 0; x < actual.width; ++x)
      if (actual.At(x, y) != expected.At(x, y) && differing++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) +
                "): " + std::to_string(actual.At(x, y)) + " instead of " +
                std::to_string(expected.At(x, y));
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, first at " << first;
}

// ---- Scene files written by hand ----

struct TestLink {
  std::int32_t target;
  float cost;
};

struct TestWaypoint {
  std::int32_t id;
  float x, y, z;
  std::vector<TestLink> links;
};

inline void PutInt32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

inline void PutFloat(std::vector<std::uint8_t>& bytes, float value) {
  PutInt32(bytes, std::bit_cast<std::int32_t>(value));
}

inline std::vector<std::uint8_t> GraphBytes(const std::vector<TestWaypoint>& waypoints) {
  std::vector<std::uint8_t> bytes;
  PutInt32(bytes, static_cast<std::int32_t>(waypoints.size()));
  for (const TestWaypoint& w : waypoints) {
    PutInt32(bytes, w.id);
    PutFloat(bytes, w.x);
    PutFloat(bytes, w.y);
    PutFloat(bytes, w.z);
    PutInt32(bytes, static_cast<std::int32_t>(w.links.size()));
    for (const TestLink& l : w.links) {
      PutInt32(bytes, l.target);
      PutFloat(bytes, l.cost);
    }
  }
  return bytes;
}

inline nlohmann::json ParseJson(const std::string& text) { return nlohmann::json::parse(text); }
