#pragma once
// The colours the pictures draw in over the editor's painting, as pixels 0x00RRGGBB, named in
// the README. The editor's own are its white ground, black waypoints, links and texts, blue
// route and green obstacles.

#include <cstdint>

namespace overlay_colour {
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kEditorRoute = 0x0000FF;
inline constexpr std::uint32_t kEditorObstacle = 0x00FF00;
inline constexpr std::uint32_t kOrange = 0xFF7F00;
inline constexpr std::uint32_t kRed = 0xE41A1C;
inline constexpr std::uint32_t kPurple = 0x984EA3;
inline constexpr std::uint32_t kMagenta = 0xE7298A;
inline constexpr std::uint32_t kGold = 0xFFC000;
inline constexpr std::uint32_t kGrey = 0x808080;
}  // namespace overlay_colour
