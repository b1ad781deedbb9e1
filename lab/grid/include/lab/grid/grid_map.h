#pragma once
// A grid map as the benchmark maps of the field are published: the lines "type octile",
// "height H", "width W" and "map", then H rows of W characters, where '.', 'G' and 'S' are
// passable and every other character is blocked. Cells are numbered from the top left.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest width and height a map may have.
inline constexpr std::int32_t kMaxGridSide = 4096;

struct GridMap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Row by row from the top, 1 where the cell is passable.
  std::vector<std::uint8_t> passable;

  // Whether cell (x, y) is passable; every cell outside the map counts as blocked.
  bool Passable(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return passable[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)] != 0;
  }
};

// Reads a map's text. Lines may end in CR LF; blank lines after the last row are ignored. A
// malformed map gives nothing, and error says what is wrong and on which line ("line 3: ...").
std::optional<GridMap> ParseGridMap(std::string_view text, std::string& error);

// Reads and parses the map file at path; a missing, unreadable or malformed file gives nothing,
// and error says so, naming the file (and the line, as ParseGridMap does).
std::optional<GridMap> ReadGridMapFile(const std::string& path, std::string& error);
