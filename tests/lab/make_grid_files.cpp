// Makes the grid maps and scenario files the tests and benchmarks read:
//   make_grid_files rooms SIDE SEED            a room-like map of SIDE x SIDE cells
//   make_grid_files scenarios MAP COUNT SEED   COUNT scenarios between passable cells of MAP,
//                                              with their optimal lengths, ordered by bucket
// Both write to standard output; the same arguments give the same bytes.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/lab/octile_paths.h"

namespace {

// Rooms of 31 cells between walls one cell thick, every wall between two rooms with one or two
// doors of 1 to 4 cells, and a solid block in about half of the rooms.
int Rooms(int side, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::string> rows(side, std::string(side, '.'));
  constexpr int kPeriod = 32;
  for (int w = kPeriod - 1; w < side - 1; w += kPeriod) {
    for (int i = 0; i < side; ++i) {
      rows[i][w] = '@';
      rows[w][i] = '@';
    }
  }
  // The walls' pieces between crossings, each opened by its doors.
  for (int w = kPeriod - 1; w < side - 1; w += kPeriod) {
    for (int begin = 0; begin < side; begin += kPeriod) {
      const int length = std::min(kPeriod - 1, side - begin);
      for (const bool vertical : {true, false}) {
        const int doors = below(10) < 6 ? 1 : 2;
        for (int d = 0; d < doors; ++d) {
          const int width = 1 + below(4);
          const int at = begin + 2 + below(length - width - 3);
          for (int k = at; k < at + width; ++k) (vertical ? rows[k][w] : rows[w][k]) = '.';
        }
      }
    }
  }
  for (int ry = 0; ry < side; ry += kPeriod) {
    for (int rx = 0; rx < side; rx += kPeriod) {
      if (below(2) == 0) continue;
      const int w = 2 + below(7), h = 2 + below(7);
      const int room = std::min(kPeriod - 1, side - std::max(rx, ry));
      if (room < 4 + std::max(w, h) + 1) continue;
      const int x = rx + 2 + below(kPeriod - 1 - 4 - w + 1);
      const int y = ry + 2 + below(kPeriod - 1 - 4 - h + 1);
      for (int j = y; j < y + h && j < side; ++j)
        for (int i = x; i < x + w && i < side; ++i) rows[j][i] = 'T';
    }
  }
  std::cout << "type octile\nheight " << side << "\nwidth " << side << "\nmap\n";
  for (const std::string& r : rows) std::cout << r << '\n';
  return 0;
}

int Scenarios(const std::string& path, int count, std::uint64_t seed) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  const std::optional<GridMap> map = ParseGridMap(text, error);
  if (!map) {
    std::cerr << path << ": " << error << '\n';
    return 1;
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> open;
  for (std::int32_t y = 0; y < map->height; ++y)
    for (std::int32_t x = 0; x < map->width; ++x)
      if (map->Passable(x, y)) open.emplace_back(x, y);
  std::mt19937_64 random(seed);
  struct Line {
    std::int64_t bucket;
    std::string text;
  };
  std::vector<Line> lines;
  const std::string name = std::filesystem::path(path).filename().string();
  while (static_cast<int>(lines.size()) < count) {
    const auto [sx, sy] = open[random() % open.size()];
    const auto [gx, gy] = open[random() % open.size()];
    const std::optional<OctileLength> length = OctileShortest(*map, sx, sy, gx, gy);
    if (!length) continue;
    const double value = length->Value();
    char text[256];
    std::snprintf(text, sizeof text, "%lld\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%.15f",
                  static_cast<long long>(value / 4), name.c_str(), map->width, map->height, sx,
                  sy, gx, gy, value);
    lines.push_back({static_cast<std::int64_t>(value / 4), text});
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.bucket < b.bucket; });
  std::cout << "version 1\n";
  for (const Line& l : lines) std::cout << l.text << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "rooms") return Rooms(std::stoi(args[1]), std::stoull(args[2]));
  if (args.size() == 4 && args[0] == "scenarios")
    return Scenarios(args[1], std::stoi(args[2]), std::stoull(args[3]));
  std::cerr << "usage: make_grid_files rooms SIDE SEED | scenarios MAP COUNT SEED\n";
  return 2;
}
